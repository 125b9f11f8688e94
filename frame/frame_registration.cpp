#include "frame/frame_registration.hpp"

#include "frame/delay_handler.hpp"
#include "frame/delay_manager.hpp"
#include "frame/delay_test.hpp"
#include "runtime/reflect/registry.hpp"

namespace QelTemplate {

void register_frame_types(rt::Registry& reg) {
    reg.add<DelayManager>("DelayManager");
    reg.add<DelayHandler>("DelayHandler");
    reg.add<DelayTest>("DelayTest");
}

}  // namespace QelTemplate
