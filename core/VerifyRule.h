#pragma once

#include <QString>

// The verify rule of the redemption window ([verify] value of djstp.ini, held by the
// main window as `verifyvalue`): which winning numbers need a verify code.
//
//   ""          no number needs one;
//   "*"         (exactly) every number needs one;
//   otherwise   a list of number prefixes separated by ";". A number needs a code
//               when it begins with one of the items, compared character by character
//               as they stand (letter case and blanks count, nothing is trimmed).
//               An empty item (";;" or a ";" at the end) matches every number; a "*"
//               inside a longer list is an ordinary character.
//
// This answers for the number alone: the window asks for a code only while its
// verify box is still empty.
bool verifyCodeRequired(const QString& verifyvalue, const QString& number);
