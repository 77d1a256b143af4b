/* The stroke's latency through the running program: a scripted pen stroke is
 * written sample by sample to the program's test input socket, and the X
 * screen is read back (one pixel per sample, XGetImage of the root window)
 * until the pixel under each sample's position leaves the paper colour. A
 * sample's latency is from the moment its line was written to the first
 * read-back that shows paint there: what a person sees, the curve fitter's
 * lag, the render loop, the scene graph's frame and the X server's copy all
 * included. Read-backs run every 0.5 ms between the samples.
 *
 * The pressure is light, so the dabs are narrower than the step between two
 * samples and the pixel under a sample is first painted by that sample's own
 * segment (not by a wide dab laid before it).
 *
 * Usage: stroke_latency_probe SOCKET WINDOW_X WINDOW_Y X0 X1 Y[,Y...] SAMPLES INTERVAL_MS PRESSURE
 * (window-relative X0, X1 and Y; the window's origin on the screen): one
 * stroke along each row, on one connection. Prints one latency in
 * milliseconds per sample that showed ("never" for one that did not within
 * 1 s). */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static int Send(int fd, const char* line) {
    char reply[64];
    size_t n = 0;
    if (write(fd, line, strlen(line)) != (ssize_t)strlen(line)) {
        return 0;
    }
    while (n + 1 < sizeof reply && read(fd, reply + n, 1) == 1 && reply[n] != '\n') {
        ++n;
    }
    reply[n] = 0;
    return strcmp(reply, "ok") == 0;
}

static int Painted(Display* display, Window root, int x, int y) {
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        return 0;
    }
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    return r < 215 || g < 215 || b < 215;
}

int main(int argc, char** argv) {
    if (argc != 10) {
        fprintf(stderr, "usage: %s SOCKET WINDOW_X WINDOW_Y X0 X1 Y SAMPLES INTERVAL_MS PRESSURE\n", argv[0]);
        return 2;
    }
    const int wx = atoi(argv[2]), wy = atoi(argv[3]);
    const double x0 = atof(argv[4]), x1 = atof(argv[5]);
    const int samples = atoi(argv[7]);
    const double interval = atof(argv[8]) / 1000.0;
    const double pressure = atof(argv[9]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address = {0};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, argv[1], sizeof address.sun_path - 1);
    if (connect(fd, (struct sockaddr*)&address, sizeof address) != 0) {
        fprintf(stderr, "the pen socket did not answer\n");
        return 1;
    }
    char rows[256];
    strncpy(rows, argv[6], sizeof rows - 1);
    rows[sizeof rows - 1] = 0;
    for (char* row = strtok(rows, ","); row; row = strtok(NULL, ",")) {
        const double y = atof(row);
        double* sent = calloc((size_t)samples, sizeof(double));
        double* shown = calloc((size_t)samples, sizeof(double));
        int* px = calloc((size_t)samples, sizeof(int));
        int oldest = 0;
        char line[128];
        for (int i = 0; i < samples; ++i) {
            const double x = x0 + (x1 - x0) * i / (samples - 1);
            px[i] = wx + (int)(x + 0.5);
            snprintf(line, sizeof line, "pen %s %.2f %.2f %.2f\n", i == 0 ? "press" : "move", x, y, pressure);
            sent[i] = Now();
            if (!Send(fd, line)) {
                fprintf(stderr, "the pen socket refused sample %d\n", i);
                return 1;
            }
            const double next = sent[i] + interval;
            do {
                for (int k = oldest; k <= i; ++k) {
                    if (shown[k] == 0 &&
                        (Now() - sent[k] > 1.0 || Painted(display, root, px[k], wy + (int)y))) {
                        shown[k] = Now() - sent[k] > 1.0 ? -1 : Now();
                    }
                }
                while (oldest <= i && shown[oldest] != 0) {
                    ++oldest;
                }
                struct timespec nap = {0, 500000};
                nanosleep(&nap, NULL);
            } while (Now() < next);
        }
        /* The last samples, with the pen still down. */
        const double until = Now() + 1.0;
        while (oldest < samples && Now() < until) {
            for (int k = oldest; k < samples; ++k) {
                if (shown[k] == 0 && Painted(display, root, px[k], wy + (int)y)) {
                    shown[k] = Now();
                }
            }
            while (oldest < samples && shown[oldest] != 0) {
                ++oldest;
            }
        }
        for (int i = 0; i < samples; ++i) {
            if (shown[i] > 0) {
                printf("%.2f\n", (shown[i] - sent[i]) * 1000.0);
            } else {
                printf("never\n");
            }
        }
        snprintf(line, sizeof line, "pen release %.2f %.2f\n", x1, y);
        if (!Send(fd, line)) {
            fprintf(stderr, "the pen socket refused the release\n");
            return 1;
        }
        free(sent);
        free(shown);
        free(px);
        struct timespec settle = {1, 0};
        nanosleep(&settle, NULL);
    }
    XCloseDisplay(display);
    return 0;
}
