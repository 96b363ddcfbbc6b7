pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit

// The money in our favour that no bill takes up: the amount, who it stands with, and each supplier's row,
// which closes the sheet with its place so the page opens his ageing.
Popup {
    id: sheet
    objectName: "payables-ageing-in-favour-sheet"
    property string heading
    property string figure
    property string amount
    property string line
    property var rows: []
    signal answered(var result)

    readonly property var ctx: AppTypography.context
    property var picked: null
    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    parent: Overlay.overlay
    width: Math.min(parent ? parent.width : 390, 640)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    height: Math.min(content.implicitHeight + topPadding + bottomPadding, parent ? parent.height * 0.8 : 600)
    padding: 20
    onClosed: answered(picked)
    background: Rectangle {
        color: AppColors.card; radius: 16; border.color: AppColors.border
        Rectangle { y: parent.height - 16; width: parent.width; height: 16; color: parent.color }
    }

    // Made with the sheet (not deferred), so its parts may have ids.
    contentItem: sheet.bodyItem
    readonly property Item bodyItem: Flickable {
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: content
            width: sheet.availableWidth
            spacing: 8
            VText { width: parent.width; wrapMode: Text.Wrap; text: sheet.heading
                    font: AppTypography.reportSection(sheet.ctx).font; color: AppTypography.reportSection(sheet.ctx).color }
            VText { objectName: "payables-in-favour-figure"; width: parent.width; wrapMode: Text.Wrap; text: sheet.figure
                    font: AppTypography.reportHero(sheet.ctx, QbKit.heroSize(sheet.width)).font; color: AppColors.ink }
            QbExactAmount { width: parent.width; text: sheet.amount }
            VText { objectName: "payables-in-favour-line"; width: parent.width; wrapMode: Text.Wrap; text: sheet.line
                    font: AppTypography.reportBody(sheet.ctx).font; color: AppTypography.reportBody(sheet.ctx).color }
            Repeater {
                model: sheet.rows
                delegate: Item {
                    id: rowDelegate
                    required property var modelData
                    required property int index
                    objectName: modelData.key
                    width: content.width
                    height: col.implicitHeight + 16
                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                    Column {
                        id: col
                        y: 8
                        width: parent.width - 24
                        Item {
                            width: parent.width
                            height: Math.max(name.implicitHeight, fig.implicitHeight)
                            VText { id: name; width: Math.max(0, parent.width - fig.implicitWidth - 8); wrapMode: Text.Wrap; text: rowDelegate.modelData.title
                                    font: AppTypography.reportName(sheet.ctx).font; color: AppColors.ink }
                            VText { id: fig; anchors.right: parent.right; text: rowDelegate.modelData.figure
                                    font: AppTypography.reportMetric(sheet.ctx).font; color: AppColors.ink }
                        }
                        Item {
                            width: parent.width
                            height: Math.max(sub.implicitHeight, ex.implicitHeight)
                            VText { id: sub; width: Math.max(0, parent.width - ex.width - 8); wrapMode: Text.Wrap; text: rowDelegate.modelData.subtitle
                                    font: AppTypography.reportBody(sheet.ctx).font; color: AppTypography.reportBody(sheet.ctx).color }
                            QbExactAmount { id: ex; anchors.right: parent.right; width: Math.min(implicitWidth, parent.width * 0.6); text: rowDelegate.modelData.amount
                                            align: Text.AlignRight }
                        }
                    }
                    VText { x: parent.width - 20; anchors.verticalCenter: parent.verticalCenter; text: "›"
                            font.pixelSize: 20 * AppTypography.scale; color: AppColors.accent }
                    VTapArea { Accessible.name: rowDelegate.modelData.title; onTapped: { sheet.picked = rowDelegate.index; sheet.close() } }
                }
            }
        }
    }
}
