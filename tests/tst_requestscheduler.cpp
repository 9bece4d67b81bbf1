// The preview's request rules, fed sequences of events without a process: which text is sent,
// which answer counts, when the helper is started, restarted or given up.
//
// An event script is a list of words: "+x" a new text x, "*x" an export of x, "0" the field
// emptied, "L" a text too long to typeset, "W" the helper wanted ahead of any text, "R" the helper
// ready, "#n" the answer to request n, "X" the helper stopped, "T" the restart pause over, "!"
// something missing. Each event's decisions are written as "show", "hide", "stale", "export", "skip
// x" (or "skip export x"), "suspended", "start", "send n:x" (an export's "send n:*x") and "pause
// ms", joined by commas ("-" for none), one event after the other separated by " ; ".
#include "preview/requestscheduler.h"

#include <QTest>

using formulox::preview::RequestScheduler;

namespace {

// Turns one event's Actions into words in a fixed order (verdict, skip, suspension, start, send,
// pause), so a whole script can be compared as a single string.
QString describe(const RequestScheduler::Actions& actions) {
    QStringList words;
    switch (actions.verdict) {
    case RequestScheduler::Verdict::None:
        break;
    case RequestScheduler::Verdict::Show:
        words << QStringLiteral("show");
        break;
    case RequestScheduler::Verdict::Hide:
        words << QStringLiteral("hide");
        break;
    case RequestScheduler::Verdict::Stale:
        words << QStringLiteral("stale");
        break;
    case RequestScheduler::Verdict::Export:
        words << QStringLiteral("export");
        break;
    }
    // skippedExport only changes the wording; the skipped text is printed after it either way.
    if (actions.skipped) {
        words << (actions.skippedExport ? QStringLiteral("skip export ")
                                        : QStringLiteral("skip ")) +
                     *actions.skipped;
    }
    if (actions.suspended)
        words << (actions.exportsDropped.isEmpty()
                      ? QStringLiteral("suspended")
                      : QStringLiteral("suspended dropping ") + actions.exportsDropped.join(u'+'));
    if (actions.startHelper)
        words << QStringLiteral("start");
    if (actions.send)
        words << QStringLiteral("send %1:%2%3")
                     .arg(actions.send->id)
                     .arg(actions.send->exported ? QStringLiteral("*") : QString())
                     .arg(actions.send->text);
    // A negative restartInMs means no restart is scheduled; any value from zero up is printed as
    // the pause before one.
    if (actions.restartInMs >= 0)
        words << QStringLiteral("pause %1").arg(actions.restartInMs);
    return words.isEmpty() ? QStringLiteral("-") : words.join(u',');
}

// Feeds each space-separated word of the script to the scheduler in order, logging the decisions
// for each event and joining them with " ; ".
QString run(RequestScheduler& scheduler, const QString& script) {
    QStringList log;
    for (const QString& event : script.split(u' ', Qt::SkipEmptyParts)) {
        // Events 0, L and ! return nothing, so they leave this default Actions, which describe
        // prints as -.
        RequestScheduler::Actions actions;
        if (event.startsWith(u'+')) {
            actions = scheduler.submit(event.mid(1));
        } else if (event.startsWith(u'*')) {
            actions = scheduler.submitExport(event.mid(1));
        } else if (event.startsWith(u'#')) {
            actions = scheduler.answered(event.mid(1).toLongLong());
        } else if (event == u"0") {
            scheduler.clear();
        } else if (event == u"L") {
            scheduler.dropPending();
        } else if (event == u"W") {
            actions = scheduler.wake();
        } else if (event == u"R") {
            actions = scheduler.helperReady();
        } else if (event == u"X") {
            actions = scheduler.helperStopped();
        } else if (event == u"T") {
            actions = scheduler.restartDue();
        } else if (event == u"!") {
            scheduler.stop();
        } else {
            // An unknown word aborts the run instead of being skipped, so a misspelt script cannot
            // pass unnoticed.
            qFatal("unknown event %s", qPrintable(event));
        }
        log << describe(actions);
    }
    return log.join(QStringLiteral(" ; "));
}

} // namespace

class TestRequestScheduler : public QObject {
    Q_OBJECT
private slots:
    void decisions_data();
    void decisions();
    void suspendedAfterTheLastRestart();
};

// maxRestarts is how many restarts after failed starts are allowed before the scheduler suspends;
// the first pause is 200 ms in every row.
void TestRequestScheduler::decisions_data() {
    QTest::addColumn<int>("maxRestarts");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the first text starts the helper and is sent once it is ready")
        << 4 << "+a R #1"
        << "start ; send 1:a ; show";
    QTest::newRow("texts typed while the helper starts: only the newest is sent")
        << 4 << "+a +b +c R"
        << "start ; - ; - ; send 1:c";
    // Here a is sent as 1. Then b, c and d arrive while 1 is in flight, and each replaces the
    // waiting text, so answer #1 shows a and sends 2:d.
    QTest::newRow("one request in flight; the newest text waiting is sent after its answer")
        << 4 << "+a R +b +c +d #1 #2"
        << "start ; send 1:a ; - ; - ; - ; show,send 2:d ; show";
    // #7 and #0 match no request in flight, so both are stale, and request 1 stays awaited until
    // #1 arrives.
    QTest::newRow("an answer with another id is dropped and the request stays in flight")
        << 4 << "+a R +b #7 #0 #1"
        << "start ; send 1:a ; - ; stale ; stale ; show,send 2:b";
    QTest::newRow("an answer that came already is not taken twice")
        << 4 << "+a R #1 #1"
        << "start ; send 1:a ; show ; stale";
    // After 0 the answer to a still arrives but gives hide instead of show; b, typed later, is
    // sent at once because nothing is in flight.
    QTest::newRow("emptied field: the answer in flight is awaited but not shown")
        << 4 << "+a R 0 #1 +b #2"
        << "start ; send 1:a ; - ; hide ; send 2:b ; show";
    // This time b arrives while 1 is in flight, so it waits, and #1 hides and sends 2:b together.
    QTest::newRow("emptied field, then a new text: sent once the old answer is in")
        << 4 << "+a R 0 +b #1 #2"
        << "start ; send 1:a ; - ; - ; hide,send 2:b ; show";
    // L discards the waiting b, so answer #1 sends nothing more.
    QTest::newRow("a text too long to typeset replaces the one waiting")
        << 4 << "+a R +b L #1"
        << "start ; send 1:a ; - ; - ; show";
    QTest::newRow("woken early, the helper starts once; later texts do not start it again")
        << 4 << "W W +a R"
        << "start ; - ; - ; send 1:a";
    // X before R is a failed start: the scheduler asks for a 200 ms pause, and T, the end of that
    // pause, starts the helper again.
    QTest::newRow("a helper that stops before it is ready is restarted after a pause")
        << 4 << "+a X T R"
        << "start ; pause 200 ; start ; send 1:a";
    QTest::newRow("each failure in a row doubles the pause")
        << 4 << "+a X T X T X T"
        << "start ; pause 200 ; start ; pause 400 ; start ; pause 800 ; start";
    QTest::newRow("an accepted answer ends the row of failures")
        << 4 << "+a X T R #1 +b X T"
        << "start ; pause 200 ; start ; send 1:a ; show ; send 2:b ; pause 200 ; start";
    QTest::newRow("texts typed during the pause wait for it; the newest is sent")
        << 4 << "+a R X +b +c W T R"
        << "start ; send 1:a ; pause 200 ; - ; - ; - ; start ; send 2:c";
    // After the restart the lost text is sent under a new id, 2; the next row shows that #1 from
    // before the restart is stale.
    QTest::newRow("the text in flight when the helper stopped is sent again")
        << 4 << "+a R X T R #2"
        << "start ; send 1:a ; pause 200 ; start ; send 2:a ; show";
    QTest::newRow("an answer from before the restart is dropped")
        << 4 << "+a R X T R #1 #2"
        << "start ; send 1:a ; pause 200 ; start ; send 2:a ; stale ; show";
    // A second stop on the same text a skips it, and the pause grows to 400 because the row of
    // failures continues; after R nothing is sent until b.
    QTest::newRow("a text the helper stops on twice is skipped, then the next is typeset")
        << 4 << "+a R X T R X T R +b"
        << "start ; send 1:a ; pause 200 ; start ; send 2:a ; skip a,pause 400 ; start ; - ; "
           "send 3:b";
    // Typesetting a once clears its count, so losing it again later counts as a first loss, and it
    // is retried as 4:a.
    QTest::newRow("a text lost once, then typeset, is retried again when lost later")
        << 4 << "+a R X T R #2 +a X T R"
        << "start ; send 1:a ; pause 200 ; start ; send 2:a ; show ; send 3:a ; pause 200 ; "
           "start ; send 4:a";
    // The text lost after 0 had already been withdrawn, so nothing is sent after the restart.
    QTest::newRow("a text lost after the field was emptied is not sent again")
        << 4 << "+a R 0 X T R"
        << "start ; send 1:a ; - ; pause 200 ; start ; -";
    // Stops after R are not failed starts, so even with two restarts allowed nothing is suspended
    // while the pause doubles to 1600, and c is still sent.
    QTest::newRow("texts the helper stops on take nothing from the texts after them")
        << 2 << "+a R X T R X T R +b X T R X T R +c"
        << "start ; send 1:a ; pause 200 ; start ; send 2:a ; skip a,pause 400 ; start ; - ; "
           "send 3:b ; pause 800 ; start ; send 4:b ; skip b,pause 1600 ; start ; - ; send 5:c";
    // The pause doubles from 200 to 3200, which is sixteen times the first, and the sixth failure
    // still waits 3200.
    QTest::newRow("the pause stops growing at sixteen times the first")
        << 10 << "+a X T X T X T X T X T X"
        << "start ; pause 200 ; start ; pause 400 ; start ; pause 800 ; start ; pause 1600 ; "
           "start ; pause 3200 ; start ; pause 3200";
    // Failed starts give 200, then 400; the third, with two restarts allowed, suspends, and +b
    // then starts the helper again and is sent once the helper is ready.
    QTest::newRow("with two restarts allowed, the third failed start suspends; a new text "
                  "starts over")
        << 2 << "+a X T X T X +b R"
        << "start ; pause 200 ; start ; pause 400 ; start ; suspended ; start ; send 1:b";
    QTest::newRow("with no restarts allowed, the first failed start suspends")
        << 0 << "+a X T +b"
        << "start ; suspended ; - ; start";
    // While suspended, T, R and W change nothing; a new text or an export starts over.
    QTest::newRow("suspended: the pause's end, readiness and waking start nothing")
        << 0 << "+a X T R W"
        << "start ; suspended ; - ; - ; -";
    QTest::newRow("started over, the failed starts are counted from none")
        << 1 << "+a X T X +b X T X"
        << "start ; pause 200 ; start ; suspended ; start ; pause 200 ; start ; suspended";
    QTest::newRow("an accepted answer ends the row of failed starts")
        << 1 << "+a X T R #1 X T X"
        << "start ; pause 200 ; start ; send 1:a ; show ; pause 200 ; start ; suspended";
    // An export is sent marked with *, and its answer gives the export verdict instead of show.
    QTest::newRow("an export starts the helper and is answered as an export")
        << 4 << "*a R #1"
        << "start ; send 1:*a ; export";
    // x takes the next send ahead of the waiting b, and c, typed afterwards, replaces b but not x.
    QTest::newRow("an export goes before the preview's newest text; no text replaces it")
        << 4 << "+a R +b *x +c #1 #2 #3"
        << "start ; send 1:a ; - ; - ; - ; show,send 2:*x ; export,send 3:c ; show";
    QTest::newRow("exports are sent in turn, each before the preview's text")
        << 4 << "+a R *x +b *y #1 #2 #3 #4"
        << "start ; send 1:a ; - ; - ; - ; show,send 2:*x ; export,send 3:*y ; export,send 4:b ; "
           "show";
    QTest::newRow("emptying the field hides no export") << 4 << "*x R 0 #1"
                                                        << "start ; send 1:*x ; - ; export";
    // The lost export is sent again as 2:*x, ahead of the waiting text a.
    QTest::newRow("an export the helper stops on is sent again, even with a newer text waiting")
        << 4 << "*x R +a X T R #2 #3"
        << "start ; send 1:*x ; - ; pause 200 ; start ; send 2:*x ; export,send 3:a ; show";
    QTest::newRow("an export the helper stops on twice is given up as an export")
        << 4 << "*x R X T R X T R"
        << "start ; send 1:*x ; pause 200 ; start ; send 2:*x ; skip export x,pause 400 ; "
           "start ; -";
    // Exports that were never sent are listed as dropped when the helper is suspended.
    QTest::newRow("exports waiting for a helper that never starts are dropped with it")
        << 1 << "*x *y X T X"
        << "start ; - ; pause 200 ; start ; suspended dropping x+y";
    QTest::newRow("an export the helper stops on goes again before the exports after it")
        << 4 << "*x R *y X T R #2 #3"
        << "start ; send 1:*x ; - ; pause 200 ; start ; send 2:*x ; export,send 3:*y ; export";
    QTest::newRow("an export starts a suspended helper over")
        << 0 << "+a X *x R #1"
        << "start ; suspended ; start ; send 1:*x ; export";
    // After ! the scheduler is stopped for good, and every later event prints -.
    QTest::newRow("stopped for good: nothing is started or sent") << 4 << "! +a *x W R X T"
                                                                  << "- ; - ; - ; - ; - ; - ; -";
    // Stopping during a pause also cancels the restart that T would have brought.
    QTest::newRow("stopped while a restart is waited for: the pause's end starts nothing")
        << 4 << "+a X ! T"
        << "start ; pause 200 ; - ; -";
}

void TestRequestScheduler::decisions() {
    QFETCH(int, maxRestarts);
    QFETCH(QString, script);
    QFETCH(QString, expected);
    // The options are maxRestarts and then the first pause in milliseconds.
    RequestScheduler scheduler({maxRestarts, 200});
    QCOMPARE(run(scheduler, script), expected);
}

void TestRequestScheduler::suspendedAfterTheLastRestart() {
    // With the usual rules: four restarts, then the fifth failed start in a row suspends.
    RequestScheduler scheduler;
    QCOMPARE(run(scheduler, QStringLiteral("+a X T X T X T X T")),
             QStringLiteral("start ; pause 200 ; start ; pause 400 ; start ; pause 800 ; start ; "
                            "pause 1600 ; start"));
    QVERIFY(!scheduler.suspended());
    QCOMPARE(run(scheduler, QStringLiteral("X")), QStringLiteral("suspended"));
    QVERIFY(scheduler.suspended());
    QVERIFY(!scheduler.stopped());
    // Five failures in a row: four restarts, plus the failed start that suspended.
    QCOMPARE(scheduler.failuresInARow(), 5);
    // A new text starts over, and once the helper is ready the failure count is back to 0.
    QCOMPARE(run(scheduler, QStringLiteral("+b R")), QStringLiteral("start ; send 1:b"));
    QCOMPARE(scheduler.failuresInARow(), 0);
}

QTEST_GUILESS_MAIN(TestRequestScheduler)
#include "tst_requestscheduler.moc"
