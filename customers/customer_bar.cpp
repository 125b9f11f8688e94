/*
 * Reaches a customer's progress bar through the walker's first child; for a walker without one the
 * lookups give null and show_bar does nothing.
 */
#include "customers/customer_bar.hpp"

#include "runtime/core/object.hpp"
#include "runtime/ui/progress_bar.hpp"

rt::Object* bar_holder(const rt::Object& walker) {
    return walker.child(0);
}

rt::ProgressBar* customer_bar(const rt::Object& walker) {
    const rt::Object* holder = bar_holder(walker);
    return holder ? holder->get_component_in_children<rt::ProgressBar>(true) : nullptr;
}

void show_bar(const rt::Object& walker, bool shown) {
    if (rt::Object* holder = bar_holder(walker)) holder->set_active(shown);
}
