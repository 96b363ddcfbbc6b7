import QtQuick
import QtQuick.Window
import Velmora
import Velmora.AppWide
import Velmora.Demo

// Everything the root window holds: the navigator that hosts every screen and what sits around it. The
// program puts it into the window it already shows; Main.qml is the same in a window of its own.
Item {
    id: root
    objectName: "appRoot"
    anchors.fill: parent

    // Set once the first screen is up in a window made without QML (its first frame is the splash's own
    // colour): from then on the window takes the theme's background.
    property bool tintsWindow: false
    Binding {
        target: root.Window.window
        property: "color"
        value: AppColors.background
        when: root.tintsWindow && root.Window.window !== null
    }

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
            if (!root.notice)
                root.notice = Qt.createComponent("NoticeDialog.qml").createObject(root.Window.window.contentItem)
            root.notice.title = title
            root.notice.text = text
            root.notice.open()
        }
    }

    // Notices from MessageHelper float above whatever the window shows.
    SnackBarHost {}
}
