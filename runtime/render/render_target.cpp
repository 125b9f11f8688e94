#include "runtime/render/render_target.hpp"

#include <algorithm>

namespace rt {

namespace {

GLuint color_texture(int width, int height) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return tex;
}

bool complete() {
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

RenderTarget::~RenderTarget() {
    release();
}

void RenderTarget::release() {
    GLuint fbos[] = {draw_fbo_, resolve_fbo_, picture_fbo_};
    for (GLuint f : fbos)
        if (f) glDeleteFramebuffers(1, &f);
    GLuint rbs[] = {color_rb_, depth_rb_, picture_rb_};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    if (scene_tex_) glDeleteTextures(1, &scene_tex_);
    draw_fbo_ = resolve_fbo_ = picture_fbo_ = color_rb_ = depth_rb_ = picture_rb_ = scene_tex_ = 0;
    width_ = height_ = samples_ = 0;
}

bool RenderTarget::ensure(int width, int height, bool multisample) {
    if (width == width_ && height == height_ && multisample == multisample_ && draw_fbo_) return true;
    release();
    multisample_ = multisample;
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    const int wanted = multisample ? std::min(4, static_cast<int>(max_samples)) : 0;
    for (int samples : {wanted, 0}) {
        glGenFramebuffers(1, &draw_fbo_);
        glGenRenderbuffers(1, &depth_rb_);
        glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
        if (samples > 0) {
            glGenRenderbuffers(1, &color_rb_);
            glBindRenderbuffer(GL_RENDERBUFFER, color_rb_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_rb_);
        } else {
            // Single-sampled: the final pass reads the scene straight from here.
            scene_tex_ = color_texture(width, height);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_tex_, 0);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, depth_rb_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_rb_);
        if (complete()) {
            samples_ = samples;
            break;
        }
        release();
        multisample_ = multisample;
    }
    if (!draw_fbo_) return false;
    bool ok = true;
    if (samples_ > 0) {
        scene_tex_ = color_texture(width, height);
        glGenFramebuffers(1, &resolve_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_tex_, 0);
        ok = complete();
    }
    glGenFramebuffers(1, &picture_fbo_);
    glGenRenderbuffers(1, &picture_rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, picture_rb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, picture_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, picture_rb_);
    ok = ok && complete();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void RenderTarget::bind_for_drawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
    glViewport(0, 0, width_, height_);
}

GLuint RenderTarget::scene_texture() const {
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    return scene_tex_;
}

std::vector<unsigned char> RenderTarget::read_pixels() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_fbo_);
    std::vector<unsigned char> rows(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL's first row is the bottom one.
    std::vector<unsigned char> out(rows.size());
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(rows.data() + static_cast<std::size_t>(height_ - 1 - y) * stride, stride,
                    out.data() + static_cast<std::size_t>(y) * stride);
    return out;
}

}  // namespace rt
