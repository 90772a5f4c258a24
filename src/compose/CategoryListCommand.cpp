#include "compose/CategoryListCommand.h"

#include "model/EditorFields.h"
#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/PasswordProtection.h"
#include "publishers/getcategosub.h"

namespace vellumar {

void RefreshCategoryList(EditorFields &fields, const Environment &env)
{
    const QString categoryFile = QStringLiteral("\\catelist.txt");
    auto refill = [&] {
        fields.setCategoryItems(env.folder.exists(categoryFile) ? env.folder.readLines(categoryFile) : QStringList());
    };
    RefuseSealedPassword(fields.text(Field::Pass));
    PostRequest request{fields.text(Field::Id),     fields.text(Field::Pass),   fields.text(Field::Bname),
                        fields.text(Field::Url),    fields.text(Field::Catego), fields.text(Field::Title),
                        fields.text(Field::Note)};
    try {
        FetchCategoryList(request, env);
    } catch (const PublishError &) {
        refill();
        throw;
    }
    refill();
}

} // namespace vellumar
