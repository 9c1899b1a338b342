/*
 * Runs both registrations behind one call, table rows first, then localisation components.
 */
#include "data/register_data.hpp"

#include "data/tables/data_row_registry.hpp"
#include "data/text/localization_text.hpp"

namespace GF {

void RegisterDataComponents() {
  RegisterGameDataRows();
  RegisterLocalizationComponents();
}

}  // namespace GF
