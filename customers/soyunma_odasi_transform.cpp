#include "customers/soyunma_odasi_transform.hpp"

rt::Ref<SoyunmaOdasiTransform> SoyunmaOdasiTransform::instance;
