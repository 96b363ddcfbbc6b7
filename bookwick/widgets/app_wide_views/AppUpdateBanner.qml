import QtQuick
import QtQuick.Controls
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
        // Made only while the strip shows: the first screen waits for no buttons it hides.
        Loader {
            id: strip
            active: viewState.shown
            x: 16
            y: 10 + banner.safeTop
            width: parent.width - 32
            sourceComponent: stripContent
        }
    }
    Component {
        id: stripContent
        Column {
            id: column
            spacing: 8
            Flow {
                width: parent.width
                spacing: 12
                Row {
                    id: texts
                    width: Math.min(column.width, Math.max(260, column.width - actions.implicitWidth - 12))
                    spacing: 10
                    VText {
                        id: mark
                        text: viewState.failed ? "!" : "↻"
                        font.family: "DejaVu Sans"
                        font.pixelSize: 18 * AppTypography.scale
                        font.bold: true
                        color: viewState.ink
                    }
                    Column {
                        width: texts.width - mark.width - 10
                        spacing: 2
                        VText {
                            objectName: "appUpdateTitle"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: viewState.title
                            font.pixelSize: 14 * AppTypography.scale
                            font.weight: Font.DemiBold
                            color: viewState.ink
                        }
                        VText {
                            objectName: "appUpdateMessage"
                            visible: text !== ""
                            width: parent.width
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            text: viewState.message
                            font.pixelSize: 12 * AppTypography.scale
                            color: viewState.ink
                        }
                    }
                }
                Row {
                    id: actions
                    visible: viewState.buttons
                    spacing: 8
                    Button {
                        id: laterButton
                        objectName: "appUpdateLater"
                        text: "Later"
                        flat: true
                        onClicked: viewState.later()
                        contentItem: VText { text: laterButton.text; color: viewState.ink; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.DemiBold; horizontalAlignment: Text.AlignHCenter }
                        background: Item { property real radius: 8; VFocusRing { control: laterButton } }
                    }
                    Button {
                        id: installButton
                        objectName: "appUpdateInstall"
                        text: viewState.primaryLabel
                        onClicked: viewState.install()
                        leftPadding: 16; rightPadding: 16
                        contentItem: VText { text: installButton.text; color: "white"; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.DemiBold; horizontalAlignment: Text.AlignHCenter }
                        background: Rectangle { radius: 8; color: AppColors.brand; VFocusRing { control: installButton } }
                    }
                }
            }
            ProgressBar {
                objectName: "appUpdateProgress"
                visible: viewState.progressShown
                width: parent.width
                indeterminate: !viewState.progressKnown
                value: viewState.progress
            }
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
