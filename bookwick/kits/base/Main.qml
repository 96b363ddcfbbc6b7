import QtQuick
import QtQuick.Window
import Velmora
import Velmora.AppWide
import Velmora.Demo

// The root view: one window whose navigator hosts every screen. Start-up shows it and opens the first
// screen (the splash, or the screen for a database that cannot be read).
Window {
    id: window
    objectName: "rootWindow"
    title: AppInfo.title
    width: AppInfo.phone ? 390 : 1280
    height: AppInfo.phone ? 844 : 800
    minimumWidth: 320
    minimumHeight: 480
    visible: false
    color: AppColors.background

    // Around every page, from the outside in (the text scale is clamped where it is read, in
    // AppTypography; the deck pre-build host sits in the app shell): keyboard dismissal, the update strip,
    // the demo strip.
    DismissKeyboardOnTapOutside {
        anchors.fill: parent
        AppUpdateBanner {
            anchors.fill: parent
            DemoModeScope {
                anchors.fill: parent
                NavigatorHost {
                    anchors.fill: parent
                }
            }
        }
    }

    // The way back from any page opened over another, for the whole window. An open dialog takes Escape
    // first (it blocks these while it is up); the first page is never closed.
    Shortcut {
        objectName: "backShortcut"
        sequences: ["Esc", "Alt+Left", "Back"]
        context: Qt.WindowShortcut
        enabled: Navigator.depth > 1
        onActivated: Navigator.back()
    }
    MouseArea {
        objectName: "backMouseButton"
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        enabled: Navigator.depth > 1
        onClicked: Navigator.back()
    }

    // A message with one button over any screen (the navigator's notices), made at the first one: the
    // first screen waits neither for a dialog it does not show nor for the controls it is made of.
    property QtObject notice: null
    Connections {
        target: Navigator
        function onNoticeRequested(title, text) {
            if (!window.notice) window.notice = Qt.createComponent("NoticeDialog.qml").createObject(window.contentItem)
            window.notice.title = title
            window.notice.text = text
            window.notice.open()
        }
    }

    // Notices from MessageHelper float above whatever the window shows.
    SnackBarHost {}
}
