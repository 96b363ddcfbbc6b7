import QtQuick
import Velmora
import Velmora.AppWide

// The update strip above the page while a newer version is offered, downloading, installing or failed;
// the page takes the rest of the height.
Item {
    id: banner
    objectName: "appUpdateBanner"
    default property alias content: holder.data
    property alias bannerState: viewState
    // The window's top inset (a status bar) the strip keeps clear of.
    property real safeTop: 0

    AppUpdateBannerState { id: viewState }

    Rectangle {
        id: bar
        objectName: "appUpdateBar"
        visible: viewState.shown
        width: parent.width
        height: visible ? strip.implicitHeight + 20 + banner.safeTop : 0
        color: viewState.ground
        // Made only while the strip shows, from a file of its own: the first screen waits neither for
        // buttons it hides nor for the controls they are made of.
        Loader {
            id: strip
            active: viewState.shown
            x: 16
            y: 10 + banner.safeTop
            width: parent.width - 32
            Component.onCompleted: setSource("AppUpdateStrip.qml", { bannerState: viewState })
        }
    }
    Item {
        id: holder
        objectName: "appUpdateContent"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
