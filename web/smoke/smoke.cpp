// Browser smoke program for the WebAssembly libraries of scripts/web_deps.sh:
// an SDL window on the page's canvas, a rounded rectangle drawn by cairo, a
// line of French text by SDL2_ttf with DejaVu Sans, a SQLite counter kept in
// the browser's persistent storage (IDBFS), and a synthesised WAV played
// through SDL's audio callback on the first tap. The page's script reads window.smoke.
#include <SDL.h>
#include <SDL_ttf.h>
#include <cairo.h>
#include <emscripten.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The path lies under /store, where LoadStore mounts IDBFS; a file outside that mount would not
// reach IndexedDB and would be gone after a reload.
constexpr const char* kDbPath = "/store/smoke.db";
constexpr const char* kFont = "/fonts/DejaVuSans.ttf";
constexpr const char* kText = "Règles de confidentialité";

// State shared by the frame function, the audio callback and the exported entry point, none of
// which is handed a context pointer. It is global, so it outlives main, which returns before the
// first frame.
struct App {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* card = nullptr;
    SDL_Texture* text = nullptr;
    SDL_Rect textRect{};
    int pixelW = 0, pixelH = 0;
    // Stays -1 until the row has been read, the same value the page starts with.
    long long counter = -1;
    bool audioStarted = false;
    bool firstFramePresented = false;
    std::vector<std::uint8_t> wav;
    Uint8* samples = nullptr;
    // Both count bytes, not samples; played never passes length.
    Uint32 length = 0, played = 0;
};

App app;

// window.smoke: what the page's script reads.
EM_JS(void, InitPageState, (), {
    window.smoke = {errors: [], taps: 0, synced: false, audio: 'off', soundFinished: false, counter: -1};
});
EM_JS(void, PageError, (const char* what), { window.smoke.errors.push(UTF8ToString(what)); });
EM_JS(void, PageRenderer, (const char* name, int w, int h), {
    window.smoke.renderer = UTF8ToString(name);
    window.smoke.pixels = [w, h];
});
// Reads /store back from IndexedDB, then calls smoke_store_ready.
EM_JS(void, LoadStore, (), {
    FS.mkdir('/store');
    FS.mount(IDBFS, {}, '/store');
    FS.syncfs(true, function(err) {
        // A failed load is only recorded: the program still starts, with whatever /store then
        // holds.
        if (err) window.smoke.errors.push('syncfs(load): ' + err);
        Module.ccall('smoke_store_ready', null, [], []);
    });
});
// Writes /store to IndexedDB.
EM_JS(void, SaveStore, (double counter), {
    window.smoke.counter = counter;
    FS.syncfs(false, function(err) {
        if (err) window.smoke.errors.push('syncfs: ' + err);
        window.smoke.synced = true;
    });
});
// Called from SDL's audio callback once the tone has been mixed to its end.
void OnToneFinished() {
    EM_ASM({ window.smoke.soundFinished = true; });
}

EM_JS(void, PageAudioStarted, (), {
    window.smoke.audio = 'playing';
    var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    window.smoke.audioState = ctx ? ctx.state : 'none';
    window.smoke.audioContext = ctx || null;
});

// Reports to stderr and to the page's list of errors, but stops nothing; the caller must return by
// itself. It needs InitPageState to have run, since that creates the list.
void Fail(const std::string& what) {
    std::fprintf(stderr, "smoke: %s\n", what.c_str());
    PageError(what.c_str());
}

// A 16-bit mono WAV of a short decaying tone, built in memory.
std::vector<std::uint8_t> SynthesiseWav() {
    constexpr int kRate = 44100;
    // 0.3 s of sound: 44100 * 3 / 10 = 13230 samples, multiplied first so that the integer
    // division loses nothing.
    constexpr int kSamples = kRate * 3 / 10;
    std::vector<std::uint8_t> out;
    // WAV numbers are little-endian, so the low byte goes out first: 44100 (0xAC44) becomes 44 AC
    // 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of remaining header plus
    // 26460 of samples give 26496, for a vector of 26504 bytes.
    u32(36 + kSamples * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Bytes per second, then bytes per sample frame, then bits per sample; the three must agree
    // with the rate and the single channel.
    u32(kRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(kSamples * 2);
    for (int i = 0; i < kSamples; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The 0.6 keeps the peak under 19661, well inside 16 bits. By 0.3 s the decay has brought
        // the level to about 0.6 * e^-3.6 = 0.016, so the tone ends almost silent.
        double v = std::sin(2 * std::numbers::pi * 660.0 * t) * std::exp(-t * 12.0) * 0.6;
        // Negative values go through int16_t first, because converting a negative double straight
        // to an unsigned type is undefined.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)));
    }
    return out;
}

// The counter row goes up by one; the store is then written to IndexedDB.
void BumpCounter() {
    sqlite3* db = nullptr;
    // SQLite normally hands back a handle even when opening fails; the message is read from it,
    // and it must still be closed.
    if (sqlite3_open(kDbPath, &db) != SQLITE_OK) {
        Fail(std::string("sqlite3_open: ") + sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    char* err = nullptr;
    // Safe to repeat on each load: a new store gets the row at 0 and raises it to 1; later the
    // primary key makes the INSERT a no-op and only the UPDATE counts.
    const char* sql =
        "CREATE TABLE IF NOT EXISTS counter (id INTEGER PRIMARY KEY, n INTEGER NOT NULL);"
        "INSERT OR IGNORE INTO counter (id, n) VALUES (1, 0);"
        "UPDATE counter SET n = n + 1 WHERE id = 1;";
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Fail(std::string("sqlite3_exec: ") + (err ? err : "?"));
        sqlite3_free(err);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT n FROM counter WHERE id = 1", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        app.counter = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    // Closed before SaveStore, so that the sync copies a database file no connection is still
    // using.
    sqlite3_close(db);
    SaveStore(static_cast<double>(app.counter));
}

// The card: a rounded rectangle drawn by cairo into an ARGB32 image.
SDL_Texture* DrawCard(int w, int h) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.07, 0.09, 0.16);
    cairo_paint(cr);
    double margin = w * 0.08, r = w * 0.06;
    double x0 = margin, y0 = h * 0.30, x1 = w - margin, y1 = h * 0.62;
    // Cairo joins each arc to the one before with a straight line, so four corner arcs make the
    // whole outline. With y pointing down, growing angles run clockwise: top right, bottom right,
    // bottom left, top left.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - r, y0 + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, x0 + r, y0 + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.95, 0.55, 0.18);
    // Keeps the path, which the white outline below strokes again.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, w * 0.012);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
    // A dashed circle exercises the stroker's dashed curve path too.
    double dash = w * 0.02;
    cairo_set_dash(cr, &dash, 1, 0);
    cairo_arc(cr, w / 2.0, h * 0.78, w * 0.1, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
    cairo_surface_flush(surface);
    SDL_Texture* texture = nullptr;
    // A cairo context keeps its first error and ignores later drawing, so one check here covers
    // all the calls above.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        Fail(std::string("cairo: ") + cairo_status_to_string(cairo_status(cr)));
    } else {
        // Both formats are native-endian 32-bit ARGB. Cairo's colours are premultiplied by alpha,
        // which changes nothing here because the opaque paint covers the whole image.
        texture = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(surface),
                          cairo_image_surface_get_stride(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return texture;
}

// Returns null on failure and then leaves rect alone. On success rect is centred across the width,
// with y at 0 for Frame to set.
SDL_Texture* DrawText(int pixelW, SDL_Rect* rect) {
    TTF_Font* font = TTF_OpenFont(kFont, pixelW / 16);
    if (!font) {
        Fail(std::string("TTF_OpenFont: ") + TTF_GetError());
        return nullptr;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, kText, SDL_Color{20, 20, 30, 255});
    TTF_CloseFont(font);
    if (!surface) {
        Fail(std::string("TTF_RenderUTF8_Blended: ") + TTF_GetError());
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(app.renderer, surface);
    *rect = SDL_Rect{(pixelW - surface->w) / 2, 0, surface->w, surface->h};
    SDL_FreeSurface(surface);
    return texture;
}

// Run on every tap, but works only once. The flag is set before anything can fail, so a failed
// start is not tried again.
void StartAudio() {
    if (app.audioStarted) return;
    app.audioStarted = true;
    app.wav = SynthesiseWav();
    SDL_AudioSpec format{};
    // The stream reads app.wav in place and is closed by SDL_LoadWAV_RW (the 1); the decoded
    // samples land in a buffer of SDL's own.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        !SDL_LoadWAV_RW(SDL_RWFromConstMem(app.wav.data(), static_cast<int>(app.wav.size())), 1,
                        &format, &app.samples, &app.length)) {
        Fail(std::string("audio: ") + SDL_GetError());
        return;
    }
    format.samples = 1024;
    // The tone, then silence; the end is reported once, from the callback that mixed it.
    format.callback = [](void*, Uint8* out, int len) {
        // With 2048-byte requests, the 26460 bytes fill 12 calls; the 13th copies the last 1884
        // and adds 164 of silence. Later calls have n at 0, which keeps the end from being
        // reported again.
        const Uint32 left = app.length - app.played;
        const Uint32 n = std::min<Uint32>(left, static_cast<Uint32>(len));
        SDL_memcpy(out, app.samples + app.played, n);
        SDL_memset(out + n, 0, static_cast<std::size_t>(len) - n);
        app.played += n;
        if (n > 0 && app.played == app.length) OnToneFinished();
    };
    // No format changes are allowed, so SDL converts if the device differs and the callback can
    // copy the WAV's bytes as they are. The device opens paused.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    if (device == 0) {
        Fail(std::string("SDL_OpenAudioDevice: ") + SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(device, 0);
    PageAudioStarted();
}

void Frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_FINGERDOWN || e.type == SDL_MOUSEBUTTONDOWN) {
            StartAudio();
            EM_ASM({ window.smoke.taps++; });
        }
    }

    SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 255);
    SDL_RenderClear(app.renderer);
    if (app.card) SDL_RenderCopy(app.renderer, app.card, nullptr, nullptr);
    if (app.text) {
        SDL_Rect r = app.textRect;
        // 0.46 is the middle of the card's 0.30 to 0.62: at a height of 1000, text 40 high starts
        // at 440.
        r.y = static_cast<int>(app.pixelH * 0.46) - r.h / 2;
        SDL_RenderCopy(app.renderer, app.text, nullptr, &r);
    }
    SDL_RenderPresent(app.renderer);
    if (!app.firstFramePresented) {
        app.firstFramePresented = true;
        EM_ASM({ window.smoke.firstFrameMs = performance.now(); });
    }
}

}  // namespace

// Called by the page's script once IDBFS has been read back from IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void smoke_store_ready() {
    // The counter is raised only after the stored database is back; earlier, it would count from
    // an empty store.
    BumpCounter();
    // A rate of 0 ties Frame to the browser's requestAnimationFrame; the second 0 lets this call
    // return to the page.
    emscripten_set_main_loop(Frame, 0, 0);
}

int main() {
    InitPageState();
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        Fail(std::string("SDL_Init: ") + SDL_GetError());
        return 1;
    }
    // The window is sized in CSS pixels, while drawing uses the renderer's output size, which can
    // be larger on a high-density screen.
    int cssW = EM_ASM_INT({ return window.innerWidth; });
    int cssH = EM_ASM_INT({ return window.innerHeight; });
    app.window = SDL_CreateWindow("smoke", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, cssW,
                                  cssH, SDL_WINDOW_ALLOW_HIGHDPI);
    if (!app.window) {
        Fail(std::string("SDL_CreateWindow: ") + SDL_GetError());
        return 1;
    }
    app.renderer = SDL_CreateRenderer(app.window, -1, SDL_RENDERER_ACCELERATED);
    if (!app.renderer) app.renderer = SDL_CreateRenderer(app.window, -1, SDL_RENDERER_SOFTWARE);
    if (!app.renderer) {
        Fail(std::string("SDL_CreateRenderer: ") + SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(app.renderer, &info);
    SDL_GetRendererOutputSize(app.renderer, &app.pixelW, &app.pixelH);
    PageRenderer(info.name, app.pixelW, app.pixelH);
    app.card = DrawCard(app.pixelW, app.pixelH);
    app.text = DrawText(app.pixelW, &app.textRect);

    // Asynchronous: main returns first, and the load's callback starts the frames, so the renderer
    // and textures must be ready by now.
    LoadStore();
    return 0;
}
