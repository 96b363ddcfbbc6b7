pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Final.HomeActivity

// One voucher: the kind's tinted icon, party (or label), label and number in the kind's colour, the date on
// the card, the amount or why there is none, its label, a date warning, the categories, and "Open voucher"
// on the card or a chevron in the list. A tap opens it.
Item {
    id: voucher
    // Read with ?. throughout: the card's row is null while its list is empty or the row is going.
    required property var row
    required property int rowIndex
    required property HomeRecentActivityState activity
    property bool cardForm: true
    // What the voucher is drawn on, for text that must read on it.
    property color ground: AppColors.surface
    objectName: "activity-" + (row?.voucherGuid || "")
    implicitHeight: body.implicitHeight + 24
    Accessible.role: Accessible.Button
    Accessible.name: (row?.title || "") + ", " + (row?.subtitle || "") + ", " + (row?.amountText || "")

    readonly property bool dark: AppTheme.dark
    // The kind's foreground and background, light and dark.
    readonly property var tint: {
        const k = row?.kind
        if (k === "credit_note" || k === "debit_note") return [AppColors.warningFg, AppColors.iconBgAmber]
        if (k === "purchases") return [AppColors.infoFg, AppColors.iconBgBlue]
        if (k === "money_out") return [AppColors.textBody, AppColors.pillBg]
        return [AppColors.successFg, AppColors.iconBgGreen]
    }
    readonly property string icon: {
        const k = row?.kind
        if (k === "credit_note") return "↶"
        if (k === "debit_note") return "↷"
        if (k === "purchases") return "🛍"
        if (k === "money_out") return "↗"
        if (k === "money_in") return "↙"
        return "▤"
    }

    MouseArea {
        anchors.fill: parent
        enabled: !voucher.activity.opening
        onClicked: voucher.activity.open(voucher.rowIndex)
    }

    Row {
        id: body
        y: 12
        width: voucher.width
        spacing: 12
        Rectangle {
            width: 40 * Math.min(AppTypography.scale, 1.3)
            height: width
            radius: 10
            color: voucher.tint[1]
            VText {
                anchors.centerIn: parent
                text: voucher.icon
                font.family: "DejaVu Sans"
                font.pixelSize: 18 * Math.min(AppTypography.scale, 1.3)
                color: voucher.tint[0]
            }
        }
        Column {
            id: texts
            width: body.width - 52 * Math.min(AppTypography.scale, 1.3) - (chevron.visible ? chevron.width + 12 : 0)
            spacing: 4
            VText {
                objectName: "activity-title"
                width: parent.width
                text: voucher?.row?.title || ""
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: AppTypography.companyName.font
                color: AppColors.textPrimary
            }
            VText {
                width: parent.width
                text: voucher?.row?.subtitle || ""
                wrapMode: Text.Wrap
                font: AppTypography.itemSubtitle.font
                color: AppColors.inkOn(voucher.tint[0], voucher.ground)
            }
            VText {
                visible: voucher.cardForm
                width: parent.width
                text: voucher?.row?.dateText || ""
                font: AppTypography.itemSubtitle.font
                color: AppColors.textSecondary
            }
            VText {
                objectName: "activity-amount"
                width: parent.width
                text: voucher?.row?.amountText || ""
                wrapMode: Text.Wrap
                font: voucher?.row?.amount !== undefined && voucher.cardForm ? AppTypography.cardValue.font
                                                                             : AppTypography.companyName.font
                color: voucher?.row?.amount !== undefined ? AppColors.textPrimary : AppColors.textSecondary
            }
            VText {
                visible: text !== ""
                width: parent.width
                text: voucher?.row?.amountLabel || ""
                wrapMode: Text.Wrap
                font: AppTypography.itemSubtitle.font
                color: AppColors.textSecondary
            }
            VText {
                visible: text !== ""
                width: parent.width
                text: voucher?.row?.dateWarning || ""
                wrapMode: Text.Wrap
                font: AppTypography.itemSubtitle.font
                color: AppColors.inkOn(AppColors.warning, voucher.ground)
            }
            VText {
                visible: text !== ""
                width: parent.width
                text: voucher?.row?.categoriesText || ""
                wrapMode: Text.Wrap
                font: AppTypography.itemSubtitle.font
                color: AppColors.textSecondary
            }
            VButton {
                role: VButton.Text
                look: HomeActivityLooks.text
                objectName: "activity-open"
                visible: voucher.cardForm
                x: -10
                color: AppColors.inkOn(AppColors.brand, voucher.ground)
                text: voucher.activity.opening ? "Opening voucher…" : "Open voucher"
                active: !voucher.activity.opening
                onTapped: voucher.activity.open(voucher.rowIndex)
            }
        }
        VText {
            id: chevron
            visible: !voucher.cardForm
            anchors.verticalCenter: parent.verticalCenter
            text: "›"
            font.family: "DejaVu Sans"
            font.pixelSize: 22 * AppTypography.scale
            color: AppColors.textSecondary
        }
    }
}
