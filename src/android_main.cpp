// The phone's composition: the phone services over the Java bridge, the engine and the app,
// and the frame loop. The desktop's command line, services and ad stand-ins stay in main.cpp;
// only the phone build compiles this file's body.
#ifdef __ANDROID__

#include <SDL.h>
#include <SDL_main.h>
#include <SDL_system.h>

#include <exception>
#include <memory>
#include <string>

#include "catalogue/install_folders.h"
#include "engine/asset_files.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/sdl/sdl_events.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/template.h"
#include "engine/tween.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_system.h"
#include "loading/stale_temp_files.h"
#include "platform/android/android_services.h"
#include "platform/files/android_asset_source.h"
#include "platform/java/jni_android.h"
#include "process_wide_holders.h"
#include "register_all_types.h"
#include "shared_bindings.h"

namespace {

// ---- asset wiring: the one place the packaged-file source connects -------------------------
// The phone's asset folder lies inside the package: every packaged read goes through the
// asset manager, mounted under a root no plain file has.
constexpr const char* kPackagedAssets = "/package/assets";

// ---------------------------------------------------------------------------------------------

int RunOnPhone() {
    auto source = platform::AndroidAssetSource::FromActivity(
        SDL_AndroidGetJNIEnv(), SDL_AndroidGetActivity(), kPackagedAssets);
    if (!source) {
        engine::Log::Error("The package's asset manager is out of reach: cannot start");
        return 2;
    }
    const engine::AssetMount packaged(std::move(source));
    auto bridge = platform::CreateAndroidJavaBridge();
    platform::AndroidOptions options;
    options.assetsDir = kPackagedAssets;
    options.openLog = [](const std::string& dir) { engine::Log::Init(dir); };
    auto services = platform::CreateAndroidServices(*bridge, options);
    const std::string dataDir = services.paths->DataDir();
    engine::Log::Info("addon-installer starting on the phone; data " + dataDir);

    engine::TypeRegistry registry;
    app::RegisterAllTypes(registry);
    {
        engine::MonotonicClock clock;
        engine::Engine eng{clock};
        engine::VideoOptions video;
        video.defaultFont = "fonts/DejaVuSans.ttf";
        auto renderer = engine::CreateSdlRenderer(video);
        engine::UiSystem ui(eng, renderer.get());
        engine::SdlEvents events(*renderer, ui.GetInput());
        engine::AddSdlEventsSystem(eng, events);
        engine::InstallTweens(eng);
        engine::InstallPhysics(eng);
        engine::InstallAudioRelease(eng);
        engine::AssetLibrary assets(kPackagedAssets, registry);
        engine::RegisterAudioAssets(assets);
        engine::TemplateLibrary templates(assets);

        engine::Container container;
        app::BindSharedServices(container, services, assets, templates);
        container.Bind<platform::JavaBridge>(*bridge);
        container.Bind<platform::AppStateNotifier>(*services.appState);
        // No ad SDK here: the app runs as with --ads none. An SDK binds its BannerSpace,
        // ConsentInformation and the ads controller's NetworksFactory here, over
        // services.appState.
        app::WireProcessWideHolders(container);
        services.localization->Initialize().Forget();
        // The activity's pauses and resumptions, taken once a frame on the main thread.
        eng.AddSystem(engine::Phase::Events, [&appState = *services.appState] { appState.Poll(); });

        app::DeleteStaleTempFiles(dataDir, app::InstallFolders(assets));
        eng.SetTargetFrameRate(60);
        engine::SceneContext context(container);
        context.Load(eng.GetScene(), templates.Get("scene.json"));
        eng.Run(0, 0);
        eng.Shutdown();
        app::ResetProcessWideHolders();
        engine::Audio::Close();
    }
    engine::Log::Info("addon-installer exited cleanly");
    engine::Log::Shutdown();
    return 0;
}

}  // namespace

// SDL's activity calls this (SDL_main.h renames main) on its own thread.
int main(int, char*[]) {
    try {
        return RunOnPhone();
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
        SDL_Log("addon-installer: %s", engine::DescribeError(e).c_str());
        return 2;
    }
}

#endif
