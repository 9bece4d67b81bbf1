// The two addresses of the Internet menu, made from the maker's endpoints chosen at build time
// (the FORMULOX_SUPPORT_EMAIL and FORMULOX_WEB_HOST cache variables).
#pragma once

#include <QUrl>

namespace formulox::menus {

// "mailto:" followed by the support address, with no subject or other parameter.
QUrl supportMailUrl();
// The maker's physics page: "http://", the web host and "/physics/".
QUrl websiteUrl();

} // namespace formulox::menus
