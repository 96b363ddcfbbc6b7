import QtQuick
import Velmora
import Velmora.OnboardingKit

// The page frame of the phone GST screens: the phone step scaffold with the title in its top bar, a back
// control that closes the page when there is one under it, the body scrolling (24 across, 18 down) and
// the footer buttons pinned below.
//   title; body children; footer (items).
Rectangle {
    id: page
    property string title
    default property alias body: scaffold.body
    property alias footer: scaffold.footer
    color: AppColors.background

    MobStepScaffold {
        id: scaffold
        anchors.fill: parent
        padLeft: 24
        padRight: 24
        padTop: 18
        padBottom: 18
        footerColor: AppColors.background
        dividerColor: AppColors.divider
        header: PageBar {
            look: OnbLooks.themedPhoneBar
            objectName: "gstPhoneTopBar"
            title: page.title
            backShown: true
            onBackTapped: if (Navigator.depth > 1) Navigator.pop()
        }
    }
}
