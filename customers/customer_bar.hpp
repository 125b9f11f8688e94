// A customer's bar: the one ProgressBar under the walker's first child (the bar holder). Found even while the
// holder is hidden, since the bar is reset while hidden.
#pragma once

namespace rt {
class Object;
class ProgressBar;
}  // namespace rt

rt::Object* bar_holder(const rt::Object& walker);
rt::ProgressBar* customer_bar(const rt::Object& walker);
void show_bar(const rt::Object& walker, bool shown);
