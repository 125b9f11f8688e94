// The lasting sign over a stuck trainee. Its emoji plays once and is gone, so a stuck trainee would soon look
// like a working one: the mark shows from the moment the model sticks until its training completes, and
// bobs so it catches the eye among the working ones. It sits on a child of the training model and stands
// upright `height` metres above the model's position, however the model lies on its machine.
// Content: "StuckMarker" {mark: "@id" (the object shown), height: metres, bob: metres up and down,
// period: seconds a bob}.
#pragma once

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class GirlCustomerController;

class StuckMarker : public rt::Component {
  public:
    rt::Ref<rt::Object> mark;
    float height = 2.75f;
    float bob = 0.15f;
    float period = 0.9f;

    void late_update() override;
    void on_disable() override;

    // The mark is up this frame.
    bool shown() const { return mark && mark->active_in_hierarchy(); }
    // What the mark says: the model is stuck and its training has not completed.
    static bool marks(const GirlCustomerController& model);
    // The marker of a training model, if it has one.
    static StuckMarker* of(const rt::Object& model);
};
