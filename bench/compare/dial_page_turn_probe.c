/* From a wheel notch with Alt held to the page turn's first frame on the
 * screen. The pages view turns one page per 20 degrees of dial and a notch is
 * 10: each turn is two notches, the first of which must change nothing on the
 * screen (the dial rests between steps: no frame is drawn). For each turn the
 * probe sends the first notch, checks that the window stays as it was for
 * REST_MS, sends the second and reads the screen back (XGetImage of the
 * window's middle band, every 0.5 ms) until it differs: that time is the
 * turn's latency. It waits for the turn to settle before the next one.
 * Directions alternate in runs of RUN turns so the journal's end is never
 * passed (a turn past the last page would add a page).
 *
 * The notches and the Alt key are XTest's fake events (libXtst, opened at run
 * time: its headers need not be installed).
 *
 * Usage: dial_page_turn_probe WINDOW_X WINDOW_Y WIDTH HEIGHT TURNS RUN REST_MS
 * Prints one latency in milliseconds per turn ("never" when the screen did
 * not change within 2 s), and "moved" for a first notch that changed it. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static void Nap(double seconds) {
    struct timespec t = {(time_t)seconds, (long)((seconds - (time_t)seconds) * 1e9)};
    nanosleep(&t, NULL);
}

typedef struct {
    int x, y, w, h;
} Band;

static char* Grab(Display* display, Window root, Band b) {
    XImage* image = XGetImage(display, root, b.x, b.y, (unsigned)b.w, (unsigned)b.h, AllPlanes, ZPixmap);
    if (!image) {
        return NULL;
    }
    const size_t size = (size_t)image->bytes_per_line * (size_t)b.h;
    char* copy = malloc(size);
    memcpy(copy, image->data, size);
    XDestroyImage(image);
    return copy;
}

typedef int (*FakeButton)(Display*, unsigned int, Bool, unsigned long);
typedef int (*FakeKey)(Display*, unsigned int, Bool, unsigned long);
typedef int (*FakeMotion)(Display*, int, int, int, unsigned long);
static FakeButton fakeButton;
static FakeKey fakeKey;
static FakeMotion fakeMotion;

static int OpenXTest(void) {
    void* library = dlopen("libXtst.so.6", RTLD_NOW);
    if (!library) {
        return 0;
    }
    fakeButton = (FakeButton)dlsym(library, "XTestFakeButtonEvent");
    fakeKey = (FakeKey)dlsym(library, "XTestFakeKeyEvent");
    fakeMotion = (FakeMotion)dlsym(library, "XTestFakeMotionEvent");
    return fakeButton && fakeKey && fakeMotion;
}

static void Notch(Display* display, int forward) {
    const unsigned button = forward ? 4 : 5;
    fakeButton(display, button, True, CurrentTime);
    fakeButton(display, button, False, CurrentTime);
    XFlush(display);
}

int main(int argc, char** argv) {
    if (argc != 8) {
        fprintf(stderr, "usage: %s WINDOW_X WINDOW_Y WIDTH HEIGHT TURNS RUN REST_MS\n", argv[0]);
        return 2;
    }
    const int wx = atoi(argv[1]), wy = atoi(argv[2]), ww = atoi(argv[3]), wh = atoi(argv[4]);
    const int turns = atoi(argv[5]), run = atoi(argv[6]);
    const double rest = atof(argv[7]) / 1000.0;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Band band = {wx, wy + wh / 8, ww, wh * 3 / 4};
    const size_t size = (size_t)band.w * 4 * (size_t)band.h;
    if (!OpenXTest()) {
        fprintf(stderr, "no XTest library\n");
        return 1;
    }
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    fakeMotion(display, -1, wx + ww / 2, wy + wh / 16, CurrentTime);
    fakeKey(display, alt, True, CurrentTime);
    XFlush(display);
    Nap(0.2);
    for (int i = 0; i < turns; ++i) {
        const int forward = (i / run) % 2 == 0;
        char* before = Grab(display, root, band);
        Notch(display, forward);
        Nap(rest);
        char* rested = Grab(display, root, band);
        const int moved = before && rested && memcmp(before, rested, size) != 0;
        free(rested);
        const double sent = Now();
        Notch(display, forward);
        double shown = 0;
        while (Now() - sent < 2.0 && shown == 0) {
            char* now = Grab(display, root, band);
            if (now && before && memcmp(now, before, size) != 0) {
                shown = Now();
            }
            free(now);
            Nap(0.0005);
        }
        free(before);
        if (moved) {
            printf("moved\n");
        }
        if (shown > 0) {
            printf("%.2f\n", (shown - sent) * 1000.0);
        } else {
            printf("never\n");
        }
        fflush(stdout);
        Nap(0.8); /* the turn's animation ends */
    }
    fakeKey(display, alt, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
