#pragma once
// The program's icon, drawn in code: a sheet of vellum with a folded corner and a pen nib.
#include <QIcon>
#include <QPixmap>

namespace vellumar {

QPixmap appIconPixmap(int size);
QIcon appIcon();

} // namespace vellumar
