#pragma once
// What an address typed by the user may be used for: whether it is a web address (http
// or https with a host), whether its host is this computer, and the address without the
// user part ("http://u:pw@host/" gives "http://host/"), which is how dumps, messages and
// printed lines show it.
#include <QString>

namespace vellumar {

// True for an http or https address (any letter case) that names a host.
bool isWebAddress(const QString &url);

// Throws InputError (headed headline, when one is given) naming the box 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」
// when url is not a web address: the browser opens no file:, javascript:, data: or other
// address typed there.
void RequireWebAddress(const QString &url, const QString &headline = {});

// True for localhost, 127.x.x.x and ::1: a request there never leaves this computer.
bool isLoopbackHost(const QString &host);

// url with the user part of its authority (everything up to the last "@" before the
// path) left out; the rest stays as written, also for an address Qt cannot parse.
QString withoutUserInfo(const QString &url);

} // namespace vellumar
