// PublishFc2 in real headless Chromium against a fake FC2 editor; the cases it shares with
// the DTI blog publisher are in EditorPublisherTests.h.
#include "publishers/Fc2Publisher.h"

#include "EditorPublisherTests.h"
#include "fakes/Fc2Site.h"

namespace vellumar::test {

const EditorService &editorService()
{
    static const EditorService service = editorServiceOf<Fc2Site>(PublishFc2, &EditorCase::fc2Saved, {
        {"LoginWithoutPassword", "pass", "News", {}},
        {"EditorWithoutBody", "entry[body]", "News", {"login id=user pass=secret"}},
        {"EditorWithoutNewCategoryField", "name", "Travel", {"login id=user pass=secret"}},
    });
    return service;
}

} // namespace vellumar::test
