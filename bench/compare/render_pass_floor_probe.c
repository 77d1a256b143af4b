/* The floor of a flushed stroke on the software device: what one flush costs
 * when it does no more than a live stroke's flush must, a tiny draw into one
 * texture (the stroke buffer) and a tiny draw into another that samples the
 * first (the composite into the layer), against the textures' side. Each
 * change of render target closes the device's pass over the whole target, so
 * the figure grows with the side even though the pixels drawn do not. With a
 * second argument of 1 each pair also ends as the engine's lock does: a flush
 * and the context released and made current again.
 *
 * Build: cc -O2 -o render_pass_floor_probe render_pass_floor_probe.c $(pkg-config --cflags --libs epoxy)
 * Usage: LP_NUM_THREADS=4 taskset -c ... render_pass_floor_probe SIDE PAIRS [RELEASE]
 * Prints the microseconds per pair of passes (the second of two timed rounds). */
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static GLuint Program(void) {
    const char* vertex =
        "#version 450\nvoid main() { vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 0.01 - 0.5;"
        " gl_Position = vec4(p, 0.0, 1.0); }";
    const char* fragment =
        "#version 450\nlayout(binding = 0) uniform sampler2D s; out vec4 o;"
        " void main() { o = texelFetch(s, ivec2(gl_FragCoord.xy), 0) + vec4(0.01); }";
    GLuint program = glCreateProgram();
    GLuint v = glCreateShader(GL_VERTEX_SHADER);
    GLuint f = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(v, 1, &vertex, NULL);
    glShaderSource(f, 1, &fragment, NULL);
    glCompileShader(v);
    glCompileShader(f);
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    return program;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s SIDE PAIRS [RELEASE]\n", argv[0]);
        return 2;
    }
    const int side = atoi(argv[1]);
    const int pairs = atoi(argv[2]);
    const int release = argc > 3 && atoi(argv[3]) != 0;
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, NULL);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, NULL, NULL) || !eglBindAPI(EGL_OPENGL_API)) {
        fprintf(stderr, "no surfaceless EGL display\n");
        return 1;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        fprintf(stderr, "no OpenGL 4.5 context\n");
        return 1;
    }
    GLuint textures[2];
    GLuint framebuffers[2];
    glCreateTextures(GL_TEXTURE_2D, 2, textures);
    glCreateFramebuffers(2, framebuffers);
    for (int i = 0; i < 2; ++i) {
        glTextureStorage2D(textures[i], 1, GL_RGBA8, side, side);
        glNamedFramebufferTexture(framebuffers[i], GL_COLOR_ATTACHMENT0, textures[i], 0);
    }
    const GLuint program = Program();
    GLuint vertexArray;
    glCreateVertexArrays(1, &vertexArray);
    glViewport(0, 0, side, side);
    for (int round = 0; round < 2; ++round) {
        const double start = Now();
        for (int i = 0; i < pairs; ++i) {
            glUseProgram(program);
            glBindVertexArray(vertexArray);
            for (int k = 0; k < 2; ++k) {
                glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[k]);
                glBindTextureUnit(0, textures[1 - k]);
                glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            }
            if (release) {
                glFlush();
                eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
                eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
            }
        }
        glFinish();
        if (round == 1) {
            printf("side %d, release %d: %.1f us per pair of passes\n", side, release,
                   (Now() - start) / pairs * 1e6);
        }
    }
    return 0;
}
