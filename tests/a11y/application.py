"""The application under test, started for the length of a `with` block and stopped by its PID
whatever the outcome: asked to end, then killed if it has not within ten seconds."""
import contextlib
import subprocess


@contextlib.contextmanager
def running(binary):
    process = subprocess.Popen([binary])
    try:
        yield process
    finally:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
