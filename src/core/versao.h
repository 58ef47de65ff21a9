#pragma once

namespace qpc {

// The program's version, as the title bar, About and the DCC state it.
inline constexpr char versao[] = "1.0";

} // namespace qpc
