// Makes the data library's types known: the row classes of the data tables (by "GF.DR..." name)
// and the localised label "LocalizationText" for templates.
#pragma once

namespace GF {

void RegisterDataComponents();

}  // namespace GF
