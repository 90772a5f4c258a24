#include "compose/CategoryListCommand.h"

#include "compose/DetectBlogService.h"
#include "compose/RequiredBoxes.h"
#include "model/EditorFields.h"
#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/PasswordProtection.h"
#include "publishers/WordPressRest.h"
#include "publishers/getcategosub.h"

namespace vellumar {

void RefreshCategoryList(EditorFields &fields, const Environment &env)
{
    const QString categoryFile = QStringLiteral("\\catelist.txt");
    auto refill = [&] {
        fields.setCategoryItems(env.folder.readLinesIfFile(categoryFile).value_or(QStringList()));
    };
    // Nothing is asked of the blog without its address and a user id, nor with a sealed
    // password.
    const QString endpointUrl = RequireEndpointUrl(fields);
    RequireUserId(fields);
    RefuseSealedPassword(fields.text(Field::Pass));
    PostRequest request{fields.text(Field::Id),     fields.text(Field::Pass),   fields.text(Field::Bname),
                        endpointUrl,                fields.text(Field::Catego), fields.text(Field::Title),
                        fields.text(Field::Note)};
    if (blogServiceForKey(DetectBlogService(request.endpointUrl, env.settings), env.settings)
        == BlogService::WordPressRest) {
        FetchRestCategoryList(request, env); // on an error the file and Combo1 stay as they were
        refill();
        return;
    }
    try {
        FetchCategoryList(request, env);
    } catch (const PublishError &) {
        refill();
        throw;
    }
    refill();
}

} // namespace vellumar
