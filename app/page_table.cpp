#include "page_table.h"

#include "pages/about_page.h"
#include "pages/base_conv_page.h"
#include "pages/gump_anim_page.h"
#include "pages/help_page.h"
#include "res/resource.h"

namespace {

template <class Page>
std::unique_ptr<CDialog> MakePage() {
    return std::make_unique<Page>(nullptr);
}

// The labels keep their spaces: they widen the tabs.
constexpr PageEntry kPages[] = {
    {" 2Gump  2Anim ", IDD_PAGE_GUMPANIM, &MakePage<CGumpAnimPage>},
    {" Hex Dezimal Rechner ", IDD_PAGE_BASECONV, &MakePage<CBaseConvPage>},
    {" Hilfe ", IDD_PAGE_HELP, &MakePage<CHelpPage>},
    {" About ", IDD_PAGE_ABOUT, &MakePage<CAboutPage>},
};

}  // namespace

const std::span<const PageEntry> g_pageTable = kPages;
