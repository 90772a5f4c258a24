#include "compose/RequiredBoxes.h"

#include "model/EditorFields.h"
#include "platform/Errors.h"

#include <QCoreApplication>

namespace vellumar {

QString RequireEndpointUrl(const EditorFields &fields)
{
    // trimmed() also removes the ideographic space a Japanese keyboard types.
    const QString url = fields.text(Field::Url).trimmed();
    if (url.isEmpty())
        throw InputError(QCoreApplication::translate(
                             "RequiredBoxes", "The box \"%1\" is empty.\nEnter the blog's address there: for "
                                              "WordPress the address of its xmlrpc.php, for the other services "
                                              "the address of the login page.")
                             .arg(QStringLiteral("RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ")));
    return url;
}

void RequireUserId(const EditorFields &fields)
{
    if (fields.text(Field::Id).isEmpty())
        throw InputError(QCoreApplication::translate("RequiredBoxes",
                                                     "The box \"%1\" is empty.\nEnter the user id of the blog there.")
                             .arg(QStringLiteral("ID")));
}

} // namespace vellumar
