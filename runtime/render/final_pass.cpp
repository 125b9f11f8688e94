/*
 * Finishes a rendered scene texture into a target framebuffer in one or two full-screen steps.
 * draw() shades straight into the target when the sizes match or the intermediate texture cannot
 * be used; otherwise shade() writes to a texture of the scene's size and a second program
 * stretches that over the target. Both programs share one vertex shader and draw_triangle(). Depth
 * testing, blending and face culling stay off afterwards, so a later pass must turn on what it
 * needs.
 */
#include "runtime/render/final_pass.hpp"

namespace rt {

namespace {

// Vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), with v_uv (0,0), (2,0) and
// (0,2). Clipping cuts the triangle down to the screen, where v_uv runs from 0 to 1.
const char* vertex_source = R"(
out vec2 v_uv;
void main() {
    // One triangle over the whole screen.
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// With luma 0.8 above and 0.2 at the centre and its other neighbours, the range 0.6 passes the
// threshold max(0.04, 0.12). across_rows is 0.6 and across_columns 0, so the pixel moves 45%
// towards the mean of n and s, 0.5, and ends at 0.335. At a picture corner r is about 1.31 and the
// falloff about 0.94, so u_vignette 1 leaves some 6% of the colour.
const char* fragment_source = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
uniform vec2 u_texel;
uniform float u_vignette;
uniform bool u_smooth;
out vec4 frag;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec4 centre = texture(u_scene, v_uv);
    vec3 c = centre.rgb;
    if (u_smooth) {
        // Where the brightness steps across a pixel, blend it with its neighbours across the step: a
        // cheap stand-in for multisampling on drivers that pay for every sample. Pixels of world labels
        // and bars (alpha below 1) keep their own, finer edges.
        vec4 n4 = texture(u_scene, v_uv + vec2(0.0, u_texel.y));
        vec4 s4 = texture(u_scene, v_uv - vec2(0.0, u_texel.y));
        vec4 e4 = texture(u_scene, v_uv + vec2(u_texel.x, 0.0));
        vec4 w4 = texture(u_scene, v_uv - vec2(u_texel.x, 0.0));
        vec3 n = n4.rgb, s = s4.rgb, e = e4.rgb, w = w4.rgb;
        float marked = min(centre.a, min(min(n4.a, s4.a), min(e4.a, w4.a)));
        float lc = luma(c), ln = luma(n), ls = luma(s), le = luma(e), lw = luma(w);
        float lo = min(lc, min(min(ln, ls), min(le, lw)));
        float hi = max(lc, max(max(ln, ls), max(le, lw)));
        float range = hi - lo;
        if (marked > 0.99 && range > max(0.04, hi * 0.15)) {
            float across_rows = abs(ln + ls - 2.0 * lc);
            float across_columns = abs(le + lw - 2.0 * lc);
            vec3 across = across_rows >= across_columns ? 0.5 * (n + s) : 0.5 * (e + w);
            c = mix(c, across, 0.45);
        }
    }
    // The same falloff the vignette quad had: black over the corners, nothing in the middle.
    vec2 p = (v_uv - 0.5) * 2.0;
    float r = length(p * vec2(0.85, 1.0));
    c *= 1.0 - u_vignette * smoothstep(0.55, 1.45, r);
    frag = vec4(c, 1.0);
}
)";

// The finished scene stretched over the picture, one smooth sample a pixel: a software rasteriser does this
// faster than a scaled framebuffer blit.
const char* stretch_source = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
out vec4 frag;
void main() {
    frag = vec4(texture(u_scene, v_uv).rgb, 1.0);
}
)";

// `texture` on unit 0, sampled with `filter`.
void bind_sampled(GLuint texture, GLint filter) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The filter belongs to the texture object and outlasts this draw, so it is set again on every
    // bind.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

}  // namespace

// The uniform locations are looked up in a linked program, which holds because program_ is
// declared ahead of them in the class.
FinalPass::FinalPass()
    : program_("final", vertex_source, fragment_source),
      u_scene_(program_.uniform("u_scene")),
      u_texel_(program_.uniform("u_texel")),
      u_vignette_(program_.uniform("u_vignette")),
      u_smooth_(program_.uniform("u_smooth")) {}

bool FinalPass::ensure_finished(glm::ivec2 size) {
    // The texture is reused while the scene keeps its size; a resize builds a new one.
    if (finished_.fbo && finished_.size == size) return true;
    Finished f;
    f.texture = gl::Texture::create();
    glBindTexture(GL_TEXTURE_2D, f.texture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    f.fbo = gl::Framebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, f.fbo.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f.texture.get(), 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The old target goes before the result is checked, so a failure leaves finished_ empty and
    // the next call tries again.
    finished_ = {};
    if (!ok) return false;
    f.size = size;
    finished_ = std::move(f);
    return true;
}

void FinalPass::draw(GLuint scene, glm::ivec2 scene_size, int width, int height, GLuint framebuffer,
                     float vignette, bool smooth_edges, const FrameContext& frame) {
    const glm::ivec2 picture(width, height);
    // Equal sizes return before ensure_finished() runs, so no extra texture is made for them. If
    // that call fails, shade() does the stretching itself through its linear filter.
    if (scene_size == picture || !ensure_finished(scene_size)) {
        shade(scene, scene_size, framebuffer, picture, vignette, smooth_edges, frame);
        return;
    }
    shade(scene, scene_size, finished_.fbo.get(), scene_size, vignette, smooth_edges, frame);
    // Stretched smoothly over the picture; the screen UI goes on top at the picture's own resolution.
    if (!stretch_) {
        stretch_ = std::make_unique<gl::Program>("stretch", vertex_source, stretch_source);
        u_stretch_scene_ = stretch_->uniform("u_scene");
    }
    // Relies on shade() having just turned off depth test, blending and culling. The depth mask is
    // on again by now, but nothing writes depth while the test is off.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    stretch_->use();
    bind_sampled(finished_.texture.get(), GL_LINEAR);
    glUniform1i(u_stretch_scene_, 0);
    draw_triangle(frame);
}

void FinalPass::draw_triangle(const FrameContext& frame) {
    glBindVertexArray(vao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    frame.count_draw();
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // glClear obeys the depth mask too: left off, it would make a later depth clear do nothing.
    glDepthMask(GL_TRUE);
}

void FinalPass::shade(GLuint scene, glm::ivec2 scene_size, GLuint framebuffer, glm::ivec2 viewport,
                      float vignette, bool smooth_edges, const FrameContext& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program_.use();
    // A smaller scene is stretched smoothly; one of the target's own size is copied pixel for pixel.
    bind_sampled(scene, scene_size == viewport ? GL_NEAREST : GL_LINEAR);
    glUniform1i(u_scene_, 0);
    // One texel of the scene, not of the viewport, so the neighbours are real scene pixels: an
    // 800x400 scene gives 0.00125 and 0.0025.
    glUniform2f(u_texel_, 1.0f / static_cast<float>(scene_size.x), 1.0f / static_cast<float>(scene_size.y));
    glUniform1f(u_vignette_, vignette);
    glUniform1i(u_smooth_, smooth_edges ? 1 : 0);
    draw_triangle(frame);
}

}  // namespace rt
