#pragma once

class SettingsStore;

// Unless "First time1" reads exactly "First time ok", writes the defaults of
// the program key, the marker first, so that a later failing write does not
// make the next start seed again. Errors of the store go to the caller.
void seedDefaultsIfFirstRun(SettingsStore &store);
