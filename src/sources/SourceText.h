#pragma once
// The translation context of the content sources' own messages ("Sources").
#include <QCoreApplication>

namespace vellumar {

struct SourceText {
    Q_DECLARE_TR_FUNCTIONS(Sources)
};

} // namespace vellumar
