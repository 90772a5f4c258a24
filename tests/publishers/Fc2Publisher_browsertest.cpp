// PublishFc2 in real headless Chromium against a fake FC2 editor; the cases it shares with
// the DTI blog publisher are in EditorPublisherTests.h.
#include "publishers/Fc2Publisher.h"

#include "EditorPublisherTests.h"
#include "fakes/Fc2Site.h"

namespace vellumar::test {

const EditorService &editorService()
{
    static const EditorService service{
        [](std::vector<FakeOption> categories) { return std::make_unique<Fc2Site>(std::move(categories)); },
        [](const FakeSite &site) { return static_cast<const Fc2Site &>(site).loginUrl(); },
        [](const FakeSite &site) { return static_cast<const Fc2Site &>(site).savedEntry(); },
        PublishFc2,
        &EditorCase::fc2Saved,
        {
            {"LoginWithoutPassword", "pass", "News", {}},
            {"EditorWithoutBody", "entry[body]", "News", {"login id=user pass=secret"}},
            {"EditorWithoutNewCategoryField", "name", "Travel", {"login id=user pass=secret"}},
        },
    };
    return service;
}

} // namespace vellumar::test
