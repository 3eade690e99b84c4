// Screenshots of the AI Setup page and the local AI guide, narrow and wide.
#include "ai_settings_fixture.h"
#include "features/settings/ui/local_ai_guide_screen.h"
#include "shared/widgets/modal_overlay.h"

namespace cw::test {
namespace {

using AiSettingsGallery = AiSettingsTest;

TEST_F(AiSettingsGallery, PageAndGuide) {
  for (const int width : {420, 1000}) {
    const QString w = QString::number(width);
    {
      freshSession();
      openPage(width, 1000);
      saveGalleryShot(nav.get(), "ai_setup_none_" + w);
    }
    {
      // One provider for both: Gemini with a stored key, listed models and a retired backup.
      freshSession();
      set("vision_provider", "gemini");
      set("gemini_models_json", R"(["gemini-2.5-flash","gemini-2.5-pro","gemini-2.5-flash-lite"])");
      set("vision_gemini_primary_model", "gemini-2.5-flash");
      set("vision_gemini_backup_model", "gemini-2.0-flash");
      store.write("vision_api_key_gemini", kGeminiTestKey);
      openPage(width, 1300);
      saveGalleryShot(nav.get(), "ai_setup_same_gemini_" + w);
    }
    {
      // Each role its own: vision Ollama on a public address (accepted), assistant LM Studio.
      freshSession();
      set("ai_same_provider", "0");
      set("vision_provider", "ollama");
      set("ollama_url", "http://203.0.113.7");
      set("assistant_provider", "lmstudio");
      AiSettingsScreen* page = openPage(width, 1300);
      failWritesTo("app_config");  // the page stays, showing the banner
      page->save();
      pumpEvents();
      if (ModalOverlay* dialog = overlay()) {
        saveGalleryShot(nav.get(), "ai_setup_wan_dialog_" + w);
        dialog->finish(true);
        pumpEvents();
      }
      saveGalleryShot(nav.get(), "ai_setup_split_local_" + w);
    }
    {
      freshSession();
      set("ai_same_provider", "0");
      set("vision_provider", "claude");
      set("claude_models_json", R"(["claude-haiku-4-5-20251001","claude-3-haiku-20240307"])");
      set("vision_claude_model", "claude-3-haiku-20240307");
      set("assistant_provider", "ollama");
      openPage(width, 1300);
      saveGalleryShot(nav.get(), "ai_setup_split_claude_ollama_" + w);
    }
    {
      freshSession();
      set("vision_provider", "coinwren");
      openPage(width, 900);
      saveGalleryShot(nav.get(), "ai_setup_managed_" + w);
    }
    {
      // The wide shot is tall enough to show the whole list.
      const int height = width >= 700 ? 2500 : 800;
      auto window = makeWindow(width, height);
      auto* guide = new LocalAiGuideScreen(width >= 700, window.get());
      guide->resize(width >= 700 ? 520 : width, height);
      guide->show();
      saveGalleryShot(guide, "ai_local_guide_" + w);
    }
  }
  // The guide as the banner opens it on a wide window.
  freshSession();
  AiSettingsScreen* page = openPage(1000, 800);
  click(page->findChild<LocalAiInfoBanner*>());
  pumpEvents();
  saveGalleryShot(nav.get(), "ai_local_guide_dialog_1000");
}

}  // namespace
}  // namespace cw::test
