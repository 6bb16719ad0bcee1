// Waiting inside a call for something the event loop brings (a media file loaded, a page's
// answer), as a platform call that blocks would: the loop runs meanwhile, without the user's
// input, so timers, signals and posted events go on but nothing the user does starts a second
// action in the middle of the first.
#pragma once

#include <functional>

// True once done() holds; false when timeoutMs passed first.
bool WaitWithoutInput(const std::function<bool()>& done, int timeoutMs);
