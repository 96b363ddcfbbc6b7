pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerKit

// The payment speed card: the headline, each group's typical payment time with its bar, the axis labels and
// the as-on line, all from the answer it is given.
//   answer (map or JSON text). informationClicked() asks the host for the information sheet.
Rectangle {
    id: card
    objectName: "paymentSpeedConcern"
    property var answer
    signal informationClicked()
    readonly property var ctx: AppTypography.context
    readonly property bool under: AppTypography.scale > 1.3 + 1e-9
    width: parent ? parent.width : 320
    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: AppColors.card
    border.color: AppColors.border
    onAnswerChanged: concern.setAnswerValue(answer === undefined ? null : answer)
    Component.onCompleted: concern.setAnswerValue(answer === undefined ? null : answer)

    CustomerPaymentSpeedConcernState { id: concern }

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        Item {
            width: parent.width
            height: Math.max(headerText.implicitHeight, infoButton.height)
            VText { id: headerText; width: parent.width - infoButton.width - 8; anchors.verticalCenter: parent.verticalCenter
                    text: "Payment speed"; wrapMode: Text.Wrap
                    font: AppTypography.reportBody(card.ctx).font; color: AppColors.ink }
            Item {
                id: infoButton
                objectName: "payment-concern-information"
                x: parent.width - width
                width: 44
                height: 44
                QbGlyph { kind: "info"; anchors.centerIn: parent; width: 20; height: 20; color: AppColors.accent }
                VTapArea { Accessible.name: "About this comparison"; onTapped: card.informationClicked() }
                HoverHandler { id: infoHover }
                VToolTip { text: "About this comparison"; visible: infoHover.hovered }
            }
        }
        VText { objectName: "payment-speed-headline"; width: parent.width; wrapMode: Text.Wrap; text: concern.headline
                font: AppTypography.reportHero(card.ctx, 26).font; color: AppColors.ink }
        Item { width: 1; height: 12 }
        VText { width: parent.width; wrapMode: Text.Wrap; text: "Typical payment time · median"
                font: AppTypography.reportBody(card.ctx).font; color: AppColors.ink }
        Item { width: 1; height: 18 }
        Repeater {
            model: concern.groups
            delegate: Column {
                id: group
                required property var model
                objectName: "payment-concern-" + model.key
                width: column.width
                Item {
                    width: parent.width
                    height: card.under ? groupLabel.implicitHeight + groupFigure.implicitHeight
                                       : Math.max(groupLabel.implicitHeight, groupFigure.implicitHeight)
                    VText { id: groupLabel; objectName: "payment-concern-label-" + group.model.key
                            width: card.under ? parent.width : parent.width - groupFigure.width - 12
                            text: group.model.label; wrapMode: Text.Wrap
                            font.family: "Inter"; font.pixelSize: 14 * AppTypography.scale
                            color: AppColors.reportSupport }
                    VText { id: groupFigure; objectName: "payment-concern-figure-" + group.model.key
                            x: parent.width - width; y: card.under ? groupLabel.implicitHeight : 0
                            text: group.model.figure
                            font.family: "Inter"; font.pixelSize: 15 * AppTypography.scale; font.weight: Font.Bold
                            color: AppColors.ink }
                }
                Item { width: 1; height: 12 }
                Rectangle {
                    objectName: "payment-concern-bar-" + group.model.key
                    visible: group.model.barShown
                    width: parent.width
                    height: visible ? 12 : 0
                    radius: 16
                    color: AppColors.track
                    Rectangle {
                        width: parent.width * group.model.fraction
                        height: parent.height
                        radius: 16
                        color: AppColors.base(OnbKit.Income)
                        opacity: group.model.barOpacity
                    }
                }
                Item { width: 1; height: 18 }
            }
        }
        Item {
            visible: concern.axisLabels.length > 0
            width: parent.width
            height: visible ? axisRow.implicitHeight : 0
            Row {
                id: axisRow
                width: parent.width
                spacing: concern.axisLabels.length > 1
                         ? Math.max(0, (parent.width - axisWidth()) / (concern.axisLabels.length - 1)) : 0
                function axisWidth() {
                    var w = 0
                    for (var i = 0; i < axisRepeater.count; ++i) w += axisRepeater.itemAt(i) ? axisRepeater.itemAt(i).implicitWidth : 0
                    return w
                }
                Repeater {
                    id: axisRepeater
                    model: concern.axisLabels
                    delegate: VText { required property string modelData; text: modelData
                                      font.family: "Inter"; font.pixelSize: 12 * AppTypography.scale
                                      color: AppColors.reportSupport }
                }
            }
        }
        Item { width: 1; height: 18 }
        VText { objectName: "payment-concern-as-on"; width: parent.width; wrapMode: Text.Wrap; text: concern.asOnLine
                font: AppTypography.reportBody(card.ctx).font; color: AppColors.ink }
    }
}
