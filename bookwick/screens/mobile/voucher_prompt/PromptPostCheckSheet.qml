pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The post check: who, what and how much in plain words, the party's balance, the details attached, the
// old-books warning, the optional details still open and the user's own words; Back and the queueing button.
PromptSheetFrame {
    id: sheet
    objectName: "voucher.postCheck"
    required property var viewState
    readonly property var n: viewState.sheets
    readonly property var c: n.post
    property bool wordsOpen: false
    visible: n.postOpen
    title: c.title || ""
    closeKey: "postCheck.close"
    onClosed: n.postAction("back")
    onVisibleChanged: wordsOpen = false

    component Divider: Rectangle { width: parent ? parent.width : 0; height: 1; color: AppColors.line }
    component Line: VText {
        property bool strong: false
        property bool quiet: false
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        font.pixelSize: (strong ? 15 : quiet ? 12.5 : 14.5) * sheet.s
        font.weight: strong ? Font.Bold : quiet ? Font.Medium : Font.DemiBold
        color: quiet ? AppColors.textSecondary : AppColors.textPrimary
    }

    Rectangle {
        objectName: "postCheck.card"
        width: parent.width
        height: card.implicitHeight + 28
        radius: 14
        color: AppColors.background
        border.color: AppColors.line
        Column {
            id: card
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 8
            VText {
                visible: (sheet.c.who || "") !== ""
                text: sheet.c.role || ""
                font.pixelSize: 12.5 * sheet.s
                color: AppColors.textSecondary
            }
            VText {
                objectName: "postCheck.who"
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: sheet.c.who || ""
                font.pixelSize: 19 * sheet.s
                font.weight: Font.ExtraBold
                color: AppColors.textPrimary
            }
            VText {
                objectName: "postCheck.via"
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: sheet.c.via || ""
                font.pixelSize: 14 * sheet.s
                color: AppColors.textBody
            }
            Item {
                visible: (sheet.c.reference || "") !== ""
                width: parent.width
                height: Math.max(refText.implicitHeight, changeButton.visible ? 44 : 0)
                VText {
                    id: refText
                    objectName: "postCheck.reference"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - (changeButton.visible ? changeButton.width + 8 : 0)
                    wrapMode: Text.Wrap
                    text: sheet.c.reference || ""
                    font.pixelSize: 15 * sheet.s
                    font.weight: Font.Bold
                    color: AppColors.textPrimary
                }
                VButton {
                    id: changeButton
                    objectName: "postCheck.changeNumber"
                    role: VButton.Text
                    look: PromptLooks.link
                    visible: sheet.c.changeShown === true
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Change"
                    onTapped: sheet.n.postAction("number")
                }
            }
            Repeater {
                model: sheet.c.sections || []
                delegate: Column {
                    id: section
                    required property var modelData
                    required property int index
                    width: card.width
                    spacing: 6
                    Divider { visible: section.index > 0 }
                    VText {
                        objectName: "postCheck.section." + section.index
                        text: section.modelData.head
                        font.pixelSize: 12 * sheet.s
                        font.weight: Font.Bold
                        font.letterSpacing: 0.8
                        color: AppColors.textSecondary
                    }
                    Repeater {
                        model: section.modelData.lines
                        delegate: Line {
                            required property string modelData
                            required property int index
                            objectName: "postCheck.section." + section.index + "." + index
                            text: modelData
                            strong: index === section.modelData.lines.length - 1
                        }
                    }
                }
            }
            Divider { visible: (sheet.c.sections || []).length > 0 && (sheet.c.balance || []).length > 0 }
            Repeater {
                model: (sheet.c.sections || []).length > 0 ? sheet.c.balance : []
                delegate: balanceRow
            }
            Repeater {
                model: sheet.c.lines || []
                delegate: Line { required property string modelData; objectName: "postCheck.line"; text: modelData }
            }
            Divider { visible: (sheet.c.sections || []).length === 0 && (sheet.c.balance || []).length > 0 }
            Repeater {
                model: (sheet.c.sections || []).length === 0 ? sheet.c.balance : []
                delegate: balanceRow
            }
            Divider { visible: (sheet.c.attached || []).length > 0 }
            Repeater {
                model: sheet.c.attached || []
                delegate: Line { required property string modelData; objectName: "postCheck.attached"; text: modelData; quiet: true }
            }
            Divider { visible: (sheet.c.attached || []).length > 0 }
            Rectangle {
                objectName: "postCheck.warn"
                visible: (sheet.c.warn || "") !== ""
                width: parent.width
                height: warnText.implicitHeight + 20
                radius: 10
                color: AppColors.warningBg
                VText {
                    id: warnText
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 20 - (sheet.c.warnChevron ? 20 : 0)
                    wrapMode: Text.Wrap
                    text: sheet.c.warn || ""
                    font.pixelSize: 13.5 * sheet.s
                    color: AppColors.warningFg
                }
                VText {
                    visible: sheet.c.warnChevron === true
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: "›"
                    font.family: "DejaVu Sans"
                    font.pixelSize: 20 * sheet.s
                    color: AppColors.brandInk
                }
                MouseArea { anchors.fill: parent; onClicked: if (sheet.c.warnChevron) sheet.n.postAction("number") }
            }
            Divider { visible: (sheet.c.worth || "") !== "" }
            Item {
                visible: (sheet.c.worth || "") !== ""
                width: parent.width
                height: Math.max(44, worthText.implicitHeight)
                VText {
                    id: worthText
                    objectName: "postCheck.worth"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - addLink.width - 8
                    wrapMode: Text.Wrap
                    text: sheet.c.worth || ""
                    font.pixelSize: 14 * sheet.s
                    color: AppColors.textBody
                }
                VButton {
                    id: addLink
                    objectName: "beforePost.add"
                    role: VButton.Text
                    look: PromptLooks.link
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Add"
                    onTapped: sheet.n.postAction("add")
                }
            }
            Column {
                objectName: "postCheck.original"
                visible: (sheet.c.typedLine || "") !== ""
                width: parent.width
                spacing: 4
                VButton {
                    role: VButton.Text
                    look: PromptLooks.link
                    text: (sheet.wordsOpen ? "▾ " : "▸ ") + "Your words"
                    onTapped: sheet.wordsOpen = !sheet.wordsOpen
                }
                VText {
                    objectName: "postCheck.originalText"
                    visible: sheet.wordsOpen
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: sheet.c.typedLine || ""
                    font.pixelSize: 14 * sheet.s
                    color: AppColors.textBody
                }
            }
        }
    }
    Divider {}
    Item {
        width: parent.width
        height: Math.max(dateText.implicitHeight, amountText.implicitHeight)
        VText {
            id: dateText
            objectName: "postCheck.date"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - amountText.implicitWidth - 12
            wrapMode: Text.Wrap
            text: sheet.c.date || ""
            font.pixelSize: 14 * sheet.s
            color: AppColors.textBody
        }
        VText {
            id: amountText
            objectName: "postCheck.amount"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: sheet.c.amount || ""
            font.pixelSize: 20 * sheet.s
            font.weight: Font.Bold
            color: AppColors.textPrimary
        }
    }
    Row {
        width: parent.width
        spacing: 10
        VButton {
            objectName: "postCheck.notYet"
            role: VButton.Secondary
            look: PromptLooks.sheetOutlined
            width: (parent.width - 10) / 3
            text: "Back"
            onTapped: sheet.n.postAction("back")
        }
        VButton {
            role: VButton.Primary
            look: PromptLooks.sheet
            objectName: "postCheck.post"
            width: (parent.width - 10) * 2 / 3
            text: sheet.c.postLabel || ""
            onTapped: sheet.n.postAction("post")
        }
    }

    Component {
        id: balanceRow
        Line {
            required property string modelData
            required property int index
            objectName: "postCheck.balance"
            text: modelData
            quiet: sheet.c.balanceLastMuted && index === sheet.c.balance.length - 1
            strong: !quiet && sheet.c.balanceFirstStrong && index === 0
        }
    }
}
