import QtQuick
import Velmora
import Velmora.SignIn
import Velmora.OnboardingKit

// The page frame of a sign-in screen: the app background, and centred on it a box as wide as the content
// plus 48 (never wider than the window) and at most 880 high, holding the phone step frame: the top bar
// with the title (and a back arrow only with a back action), the body scrolling, the footer pinned below.
//   contentWidth (440, 460 or 480); title; backActive (the back button shows; a tap on it sends backTapped()); body children; footer (items).
Rectangle {
    id: shell
    objectName: "authShell"
    property real contentWidth: 440
    property string title
    property bool backActive: false
    signal backTapped()
    default property alias body: scaffold.body
    property alias footer: scaffold.footer
    readonly property rect box: AuthUi.shellBox(width, height, contentWidth)
    readonly property alias scaffold: scaffold
    color: AppColors.background

    Item {
        id: frame
        objectName: "authShellBox"
        x: shell.box.x
        y: shell.box.y
        width: shell.box.width
        height: shell.box.height

        MobStepScaffold {
            id: scaffold
            anchors.fill: parent
            padLeft: 24
            padRight: 24
            padTop: 8
            padBottom: 24
            footerColor: AppColors.background
            dividerColor: AppColors.divider
            header: PageBar {
                look: OnbLooks.themedPhoneBar
                objectName: "authTopBar"
                title: shell.title
                backShown: shell.backActive
                onBackTapped: shell.backTapped()
            }
        }
    }
    Component.onCompleted: AppTheme.syncBrightness()
}
