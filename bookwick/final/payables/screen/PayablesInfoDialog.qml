pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// "About these figures": the texts of a payables reply's field_info one under the other, scrolling when long,
// and its one action.
Popup {
    id: sheet
    objectName: "payablesInfoDialog"
    property string title
    property string body
    property string closeLabel
    signal answered()

    readonly property var ctx: AppTypography.context
    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    parent: Overlay.overlay
    width: Math.min(parent ? parent.width - 32 : 360, 520)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    padding: 20
    onClosed: answered()
    background: Rectangle { color: AppColors.card; radius: 16; border.color: AppColors.border }

    // Made with the sheet (not deferred), so its parts may have ids.
    contentItem: sheet.bodyItem
    readonly property Item bodyItem: Column {
        spacing: 12
        VText {
            objectName: "payablesInfoTitle"
            width: sheet.availableWidth
            wrapMode: Text.WordWrap
            text: sheet.title
            font: AppTypography.reportSection(sheet.ctx).font
            color: AppTypography.reportSection(sheet.ctx).color
        }
        Flickable {
            width: sheet.availableWidth
            height: Math.min(bodyText.implicitHeight, (sheet.parent ? sheet.parent.height * 0.6 : 400))
            contentHeight: bodyText.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            VText {
                id: bodyText
                objectName: "payablesInfoBody"
                width: parent.width
                wrapMode: Text.WordWrap
                text: sheet.body
                font: AppTypography.reportBody(sheet.ctx).font
                color: AppTypography.reportBody(sheet.ctx).color
            }
        }
        VButton { objectName: "payablesInfoClose"; x: sheet.availableWidth - width; text: sheet.closeLabel; onTapped: sheet.close()
                  role: VButton.Secondary; look: FinalLooks.boxAction }
    }
}
