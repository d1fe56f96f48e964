#pragma once

struct MainSettings;

// The main window's settings that the redemption window reads: verifyvalue, verifymulti
// and sounddj. The main window's load (LoadMainSettings) fills them; the redemption
// window reads them through here at the moment it needs them, so a change made in the
// setup dialog counts from the next number on.
//
// Until a source is set, every setting reads as empty (no verify rule, one code per
// redemption, no redemption sound file).
const MainSettings& redemptionSettings();

// Points the redemption window at the settings to read (the main window's own fields;
// a test's settings). Null returns to the empty settings. The settings must outlive
// their use.
void setRedemptionSettings(const MainSettings* settings);
