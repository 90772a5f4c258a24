#pragma once
// The mask that stands for a password or an Authorization header's secret in a dump.

namespace vellumar {

inline constexpr char16_t kPasswordMask[] = u"********";

} // namespace vellumar
