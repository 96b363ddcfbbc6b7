import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.AppWide

// The update strip's texts, buttons and progress, made only while the strip shows.
Column {
    id: column
    required property AppUpdateBannerState bannerState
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
                text: column.bannerState.failed ? "!" : "↻"
                font.family: "DejaVu Sans"
                font.pixelSize: 18 * AppTypography.scale
                font.bold: true
                color: column.bannerState.ink
            }
            Column {
                width: texts.width - mark.width - 10
                spacing: 2
                VText {
                    objectName: "appUpdateTitle"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: column.bannerState.title
                    font.pixelSize: 14 * AppTypography.scale
                    font.weight: Font.DemiBold
                    color: column.bannerState.ink
                }
                VText {
                    objectName: "appUpdateMessage"
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: column.bannerState.message
                    font.pixelSize: 12 * AppTypography.scale
                    color: column.bannerState.ink
                }
            }
        }
        Row {
            id: actions
            visible: column.bannerState.buttons
            spacing: 8
            VButton {
                objectName: "appUpdateLater"
                role: VButton.Text
                text: "Later"
                color: column.bannerState.ink
                onTapped: column.bannerState.later()
            }
            VButton {
                objectName: "appUpdateInstall"
                role: VButton.Primary
                text: column.bannerState.primaryLabel
                onTapped: column.bannerState.install()
            }
        }
    }
    ProgressBar {
        objectName: "appUpdateProgress"
        visible: column.bannerState.progressShown
        width: parent.width
        indeterminate: !column.bannerState.progressKnown
        value: column.bannerState.progress
    }
}
