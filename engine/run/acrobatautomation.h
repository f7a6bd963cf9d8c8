#pragma once

class AutomationProvider;

// The automation interface Acrobat is reached through on this platform (ActiveX on Windows, none
// elsewhere): what a front end hands its EngineContext for the Acrobat method.
AutomationProvider &AcrobatAutomation();
