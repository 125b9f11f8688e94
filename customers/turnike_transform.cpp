#include "customers/turnike_transform.hpp"

rt::Ref<TurnikeTransform> TurnikeTransform::instance;
