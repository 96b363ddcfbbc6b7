pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.GstPhone

// The statement page's seven sections, each closed at first with its verdict under the title; or the
// "Summary not available yet" card when the server sent no summary.
//   sections (the state's summary model); shown (a summary exists); statusLine; actionTapped(action).
Column {
    id: page
    objectName: "bvp-phone-summary"
    property var sections: null
    property bool shown: false
    property string statusLine
    signal actionTapped(var action)
    readonly property real s: AppTypography.scale
    readonly property int rev: BvpPhoneTones.revision
    spacing: 12
    function ink(tone) {
        if (tone === -1) return AppColors.textPrimary
        if (tone === -2) return AppColors.textSecondary
        if (tone === 5) return BvpPhoneTones.purpleText
        return (page.rev, BvpPhoneTones.text(tone))
    }
    BvpPhoneCard {
        objectName: "bvp-phone-summary-missing"
        visible: !page.shown
        width: page.width
        tone: BvpPhoneTones.Warning
        title: "Summary not available yet"
        body: "This server does not send the summary — the statement, the months, the notes by supplier and the data issues. It arrives with the next server update. Every tab with rows is complete."
    }
    Repeater {
        model: page.sections
        delegate: Rectangle {
            id: section
            required property var model
            property bool open: false
            objectName: "bvp-stmt-" + model.sectionId
            width: page.width
            height: col.implicitHeight + 28
            radius: 14
            color: AppColors.surface
            border.color: AppColors.divider
            Column {
                id: col
                x: 14; y: 14
                width: parent.width - 28
                spacing: 8
                Item {
                    width: parent.width
                    height: head.implicitHeight
                    Column {
                        id: head
                        width: parent.width - 28
                        VText { width: parent.width; wrapMode: Text.Wrap; text: section.model.title; font.pixelSize: 15 * page.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                        VText {
                            objectName: "bvp-stmt-" + section.model.sectionId + "-answer"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: section.model.answer
                            lineHeight: 1.35
                            font.pixelSize: 13 * page.s
                            font.weight: Font.DemiBold
                            color: page.ink(section.model.answerTone)
                        }
                    }
                    WsIcon { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: section.open ? "chevron-up" : "chevron-down"; size: 20; color: AppColors.textSecondary }
                    VTapArea { onTapped: section.open = !section.open }
                }
                VText { visible: section.open && text !== ""; width: parent.width; wrapMode: Text.Wrap; text: section.model.sub; lineHeight: 1.4; font.pixelSize: 12.5 * page.s; color: AppColors.textSecondary }
                Repeater {
                    model: section.open ? section.model.items : []
                    delegate: Column {
                        id: bit
                        required property var modelData
                        readonly property int kind: modelData.kind
                        width: col.width
                        spacing: 4
                        // gate
                        Rectangle {
                            visible: bit.kind === BvpSummaryItemKind.Gate
                            width: parent.width
                            height: visible ? gcol.implicitHeight + 16 : 0
                            radius: 14
                            color: AppColors.background
                            border.color: AppColors.divider
                            Column {
                                id: gcol
                                x: 12; y: 10
                                width: parent.width - 24
                                spacing: 6
                                BvpPhonePill { label: bit.modelData.label; tone: bit.modelData.tone; purple: bit.modelData.purple }
                                VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: bit.modelData.detail; font.pixelSize: 11.5 * page.s; color: AppColors.textSecondary }
                                VText { width: parent.width; wrapMode: Text.Wrap; text: bit.modelData.headline; font.pixelSize: 13.5 * page.s; font.weight: Font.Bold; color: AppColors.textPrimary }
                                VText { width: parent.width; wrapMode: Text.Wrap; text: bit.modelData.body; lineHeight: 1.4; font.pixelSize: 12.5 * page.s; color: AppColors.textSecondary }
                                VText {
                                    text: bit.modelData.button
                                    font.pixelSize: 14 * page.s
                                    font.weight: Font.Bold
                                    color: AppColors.infoFg
                                    VTapArea { anchors.margins: -8; onTapped: page.actionTapped(bit.modelData.action) }
                                }
                            }
                        }
                        // legend
                        Flow {
                            visible: bit.kind === BvpSummaryItemKind.Legend
                            width: parent.width
                            spacing: 12
                            Repeater {
                                model: bit.kind === BvpSummaryItemKind.Legend ? [[3, "in agreement"], [1, "gap over ₹ 50,000"], [5, "books not synced"]] : []
                                delegate: Row {
                                    id: rowDelegate
                                    required property var modelData
                                    spacing: 4
                                    Rectangle { width: 8; height: 8; radius: 4; color: page.ink(rowDelegate.modelData[0]); anchors.verticalCenter: parent.verticalCenter }
                                    VText { text: rowDelegate.modelData[1]; font.pixelSize: 11.5 * page.s; color: AppColors.textSecondary }
                                }
                            }
                        }
                        // month
                        Column {
                            visible: bit.kind === BvpSummaryItemKind.Month
                            width: parent.width
                            spacing: 2
                            Item {
                                width: parent.width
                                height: Math.max(ml.implicitHeight, mr.implicitHeight)
                                VText { id: ml; text: bit.modelData.label; font.pixelSize: 13 * page.s; color: AppColors.textPrimary }
                                VText { id: mr; anchors.right: parent.right; width: Math.min(implicitWidth, parent.width - ml.width - 8); horizontalAlignment: Text.AlignRight; wrapMode: Text.Wrap; text: bit.modelData.right; font.pixelSize: 11.5 * page.s; color: page.ink(bit.modelData.tone) }
                            }
                            Rectangle { width: parent.width * bit.modelData.books; height: 6; radius: 3; color: page.ink(bit.modelData.tone) }
                            Rectangle { width: parent.width * bit.modelData.portal; height: 6; radius: 3; color: page.ink(bit.modelData.tone); opacity: 0.45 }
                        }
                        // group
                        Item {
                            visible: bit.kind === BvpSummaryItemKind.Group
                            width: parent.width
                            height: visible ? Math.max(gl.implicitHeight, gr.implicitHeight) + 8 : 0
                            Column {
                                id: gl
                                width: parent.width * 0.62
                                VText { width: parent.width; wrapMode: Text.Wrap; text: bit.modelData.label; font.pixelSize: 13.5 * page.s; color: AppColors.textPrimary }
                                VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: bit.modelData.detail; font.pixelSize: 12 * page.s; color: AppColors.textSecondary }
                                VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: bit.modelData.note; font.pixelSize: 12 * page.s; color: AppColors.textSecondary }
                                BvpPhonePill { visible: bit.modelData.purple; label: "provisional"; purple: true }
                            }
                            Column {
                                id: gr
                                anchors.right: parent.right
                                VText { anchors.right: parent.right; text: bit.modelData.value; font.family: AppTypography.monoFamily; font.pixelSize: 13.5 * page.s; font.weight: Font.Bold; color: page.ink(bit.modelData.valueTone) }
                                VText { anchors.right: parent.right; text: bit.modelData.right; font.pixelSize: 11.5 * page.s; color: AppColors.textSecondary }
                            }
                            VTapArea { onTapped: page.actionTapped(bit.modelData.action) }
                        }
                        // pill
                        BvpPhonePill { visible: bit.kind === BvpSummaryItemKind.Pill; label: bit.modelData.label; tone: bit.modelData.tone }
                        // statement line
                        Column {
                            visible: bit.kind === BvpSummaryItemKind.Line
                            width: parent.width
                            Rectangle { visible: bit.modelData.divider; width: parent.width; height: 1; color: AppColors.divider }
                            Item {
                                width: parent.width
                                height: Math.max(ll.implicitHeight, lv.implicitHeight)
                                VText { id: ll; width: parent.width * 0.64; wrapMode: Text.Wrap; text: bit.modelData.label; lineHeight: 1.3; font.pixelSize: 13 * page.s; font.weight: bit.modelData.bold ? Font.Bold : Font.Normal; color: page.ink(bit.modelData.tone) }
                                VText { id: lv; anchors.right: parent.right; text: bit.modelData.value; font.family: AppTypography.monoFamily; font.italic: bit.modelData.italic; font.pixelSize: 13 * page.s; font.weight: bit.modelData.bold ? Font.Bold : Font.Normal; color: page.ink(bit.modelData.valueTone) }
                            }
                            VText { width: parent.width; wrapMode: Text.Wrap; text: bit.modelData.detail; font.family: AppTypography.monoFamily; font.pixelSize: 11.5 * page.s; color: AppColors.textSecondary }
                        }
                        // fact
                        Column {
                            visible: bit.kind === BvpSummaryItemKind.Fact
                            width: parent.width
                            VText { text: bit.modelData.label; font.pixelSize: 11.5 * page.s; font.weight: Font.DemiBold; color: AppColors.textSecondary }
                            VText { width: parent.width; wrapMode: Text.Wrap; text: bit.modelData.value; lineHeight: 1.35; font.pixelSize: 13.5 * page.s; color: page.ink(bit.modelData.tone) }
                        }
                        // block
                        Column {
                            visible: bit.kind === BvpSummaryItemKind.Block
                            width: parent.width
                            spacing: 2
                            Item {
                                width: parent.width
                                height: Math.max(bl.implicitHeight, br.implicitHeight)
                                VText { id: bl; width: parent.width - br.width - 8; wrapMode: Text.Wrap; text: bit.modelData.label; font.pixelSize: 13.5 * page.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                                VText { id: br; anchors.right: parent.right; text: bit.modelData.right; font.pixelSize: 12.5 * page.s; font.weight: Font.DemiBold; color: page.ink(bit.modelData.valueTone) }
                            }
                            VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: bit.modelData.detail; font.pixelSize: 12 * page.s; color: AppColors.textSecondary }
                            VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: bit.modelData.note; font.pixelSize: 11.5 * page.s; color: AppColors.textSecondary }
                            VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: bit.modelData.body; lineHeight: 1.35; font.pixelSize: 12.5 * page.s; font.weight: Font.DemiBold; color: page.ink(bit.modelData.tone) }
                        }
                        // text
                        VText {
                            visible: bit.kind === BvpSummaryItemKind.Text
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: bit.modelData.value
                            lineHeight: 1.4
                            font.pixelSize: 12.5 * page.s
                            font.weight: bit.modelData.bold ? Font.DemiBold : Font.Normal
                            color: page.ink(bit.modelData.tone)
                        }
                    }
                }
            }
        }
    }
    VText {
        visible: page.shown && text !== ""
        width: page.width
        wrapMode: Text.Wrap
        text: page.statusLine
        lineHeight: 1.4
        font.pixelSize: 11.5 * page.s
        color: AppColors.textSecondary
    }
}
