/*
 * Allocates and caches the GL objects behind two off-screen framebuffers: the scene's, and the one
 * pictures are read back from. ensure() has to succeed before bind_for_drawing() and
 * scene_texture(), and ensure_picture() before read_pixels(), because those use the stored handles
 * and sizes unchecked. samples_ tells which scene layout is live: at 0 the texture is draw_fbo's
 * own colour attachment, above 0 scene_texture() resolves draw_fbo into it through resolve_fbo. A
 * failed rebuild leaves the target empty, so the next call tries again.
 */
#include "runtime/render/render_target.hpp"

#include <algorithm>

namespace rt {

namespace {

gl::Texture color_texture(int width, int height) {
    gl::Texture tex = gl::Texture::create();
    glBindTexture(GL_TEXTURE_2D, tex.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps; with only level 0 allocated the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return tex;
}

// Judges whatever is bound to GL_FRAMEBUFFER, so it has to run before the caller unbinds.
bool complete() {
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

bool RenderTarget::ensure(int width, int height, bool multisample) {
    // multisample_ holds the request, not the outcome: a driver that fell back to single sampling
    // is not asked again on every frame.
    if (width == width_ && height == height_ && multisample == multisample_ && scene_.draw_fbo) return true;
    scene_ = {};
    width_ = height_ = samples_ = 0;
    multisample_ = multisample;
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // At most 4 samples: a driver limit of 2 gives 2, one of 16 still gives 4.
    const int wanted = multisample ? std::min(4, static_cast<int>(max_samples)) : 0;
    // Tries {4, 0} in turn. Each attempt lives in a local Scene, so a refused one is dropped with
    // its objects before the next starts.
    for (int samples : {wanted, 0}) {
        Scene s;
        s.draw_fbo = gl::Framebuffer::create();
        s.depth_rb = gl::Renderbuffer::create();
        glBindFramebuffer(GL_FRAMEBUFFER, s.draw_fbo.get());
        if (samples > 0) {
            s.color_rb = gl::Renderbuffer::create();
            glBindRenderbuffer(GL_RENDERBUFFER, s.color_rb.get());
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      s.color_rb.get());
        } else {
            // Single-sampled: the final pass reads the scene straight from here.
            s.texture = color_texture(width, height);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.texture.get(), 0);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, s.depth_rb.get());
        // All attachments need the same sample count or the framebuffer is incomplete; with 0
        // samples this allocates plain storage.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  s.depth_rb.get());
        if (complete()) {
            scene_ = std::move(s);
            samples_ = samples;
            break;
        }
    }
    bool ok = static_cast<bool>(scene_.draw_fbo);
    // A multisampled renderbuffer cannot be sampled as a texture, so it needs a single-sampled
    // copy to resolve into.
    if (ok && samples_ > 0) {
        scene_.texture = color_texture(width, height);
        scene_.resolve_fbo = gl::Framebuffer::create();
        glBindFramebuffer(GL_FRAMEBUFFER, scene_.resolve_fbo.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_.texture.get(), 0);
        ok = complete();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Without its resolve target the multisampled scene is useless, so everything goes; width_ and
    // height_ are still 0 from above.
    if (!ok) {
        scene_ = {};
        samples_ = 0;
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool RenderTarget::ensure_picture(int width, int height) {
    if (picture_.fbo && picture_.width == width && picture_.height == height) return true;
    Picture p;
    p.fbo = gl::Framebuffer::create();
    p.color_rb = gl::Renderbuffer::create();
    glBindRenderbuffer(GL_RENDERBUFFER, p.color_rb.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, p.fbo.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, p.color_rb.get());
    const bool ok = complete();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The old picture goes even when the new size is refused, so read_pixels() cannot return a
    // picture of another size.
    picture_ = {};
    if (!ok) return false;
    p.width = width;
    p.height = height;
    picture_ = std::move(p);
    return true;
}

void RenderTarget::bind_for_drawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.draw_fbo.get());
    glViewport(0, 0, width_, height_);
}

// When multisampled this leaves the scene's framebuffers bound for reading and drawing; the caller
// must bind its own output afterwards.
GLuint RenderTarget::scene_texture() const {
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.draw_fbo.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_.resolve_fbo.get());
        // A multisample resolve cannot scale: ES 3.0 wants identical rectangles and matching
        // colour formats, hence RGBA8 on both sides.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    return scene_.texture.get();
}

std::vector<unsigned char> RenderTarget::read_pixels() const {
    const int width = picture_.width, height = picture_.height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.fbo.get());
    std::vector<unsigned char> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Rows must be packed without padding for the stride below to hold; an alignment of 8 would
    // pad rows of odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL's first row is the bottom one.
    std::vector<unsigned char> out(rows.size());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Flips the rows: with height 3, output rows 0, 1, 2 come from GL rows 2, 1, 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride,
                    out.data() + static_cast<std::size_t>(y) * stride);
    return out;
}

}  // namespace rt
