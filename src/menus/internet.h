// The two addresses of the Internet menu, made from the maker's endpoints chosen at build time
// (the FORMULOX_SUPPORT_EMAIL and FORMULOX_WEB_HOST cache variables).
#pragma once

#include <QUrl>

namespace formulox::menus {

// "mailto:" followed by the support address, with no subject or other parameter.
QUrl supportMailUrl();
// The maker's physics page: "http://", the web host and "/physics/".
QUrl websiteUrl();

// What a message box tells when the desktop could not open `url`: that the page or the address
// could not be opened, then on a line of its own the web address or the bare e-mail address,
// to be copied by hand.
QString cannotOpenMessage(const QUrl& url);

} // namespace formulox::menus
