// The shape of the large application the start-up benchmark loads: how many forms, and the
// controls of one form as (element of forms.xml, count). The runtime's application and the bare
// Qt peer are both made from it, so the two create the same controls.
#pragma once

#include <array>
#include <utility>

inline constexpr int BenchForms = 50;

// 40 controls per form, in the proportions an ordinary record form has.
inline constexpr std::array<std::pair<const char*, int>, 9> BenchFormControls = {{
    {"TdbLabel", 12},
    {"TdbEdit", 12},
    {"TdbComboBox", 4},
    {"TdbCheckBox", 4},
    {"TdbMemo", 2},
    {"TdbDateTimePicker", 2},
    {"TdbButton", 2},
    {"TdbPanel", 1},
    {"TdbStringGrid", 1},
}};
