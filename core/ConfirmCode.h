#pragma once

// The confirmation code of destructive actions: asks the user to type back a random
// four-digit code. False when the answer is empty or cancelled (nothing shown) or wrong
// (message "0017" shown); the caller then ends quietly.
bool ConfirmCode();
