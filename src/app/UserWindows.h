#pragma once
// Registers the user administration and the change of the own password
// under the class names the main frame's commands open.

void RegisterUserWindows();
