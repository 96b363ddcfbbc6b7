pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.OnbDecks

// "When is a bill late?": the three groups, how the pay-by date is found and the group picked, a worked
// example and two tips. The rule cards' days are the margins the deck's rows share; where the rows' margins
// differ, the usual ones stand as an example.
//   tallyMargin, estimateMargin: the margin, -1 when no row has one, -2 when they differ.
BottomSheet {
    id: sheet
    objectName: "onb-chase-info-sheet"
    property int tallyMargin: -1
    property int estimateMargin: -1
    signal answered()
    readonly property int tallyDays: tallyMargin >= 0 ? tallyMargin : 3
    readonly property int estimateDays: estimateMargin >= 0 ? estimateMargin : 10
    readonly property bool example: tallyMargin === -2 || estimateMargin === -2
    readonly property var ctx: AppTypography.context
    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    maxHeightRatio: 0.88
    onClosed: answered()

    readonly property color overdueColour: AppColors.overdueRed
    readonly property color dueNowColour: AppColors.positiveGreen
    readonly property color notDueColour: AppColors.notDueGrey

    function days(n) { return n === 1 ? "1 day" : n + " days" }
    function ordinal(n) {
        const h = n % 100, t = n % 10
        return n + ((h >= 11 && h <= 13) ? "th" : t === 1 ? "st" : t === 2 ? "nd" : t === 3 ? "rd" : "th")
    }
    function dayMonth(d) {
        return d.getUTCDate() + " " + ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"][d.getUTCMonth()]
    }
    function plus(d, n) { return new Date(d.getTime() + n * 86400000) }
    readonly property var billDate: new Date(Date.UTC(2026, 7, 1))
    readonly property var expected: plus(billDate, 50)

    component Body: StyledText {
        property color ink: AppColors.ink
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.deck(sheet.ctx, 13, 400, ink).font
        color: ink
        lineHeight: 1.3
    }
    component Caption: StyledText {
        property color ink: AppColors.muted
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.deck(sheet.ctx, 12.5, 400, ink).font
        color: ink
        lineHeight: 1.4
    }
    component Name: StyledText {
        wrapMode: Text.Wrap
        font: AppTypography.deck(sheet.ctx, 13, 600, AppColors.ink).font
        color: AppColors.ink
    }
    component StepHead: Column {
        property string kicker
        property string title
        width: parent ? parent.width : 0
        spacing: 2
        OnbKicker { label: parent.kicker }
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            text: parent.title
            font: AppTypography.deck(sheet.ctx, 16, 700, AppColors.ink).font
            color: AppColors.ink
        }
    }
    component Badge: Rectangle {
        property bool tally: true
        width: badgeText.implicitWidth + 14
        height: badgeText.implicitHeight + 6
        radius: 10
        color: tally ? Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.09) : AppColors.fill
        StyledText {
            id: badgeText
            anchors.centerIn: parent
            text: parent.tally ? "From Tally" : "Estimated"
            font: AppTypography.deck(sheet.ctx, 11, 600, parent.tally ? AppColors.accent : AppColors.reportSupport).font
            color: parent.tally ? AppColors.accent : AppColors.reportSupport
        }
    }
    component Square: Rectangle { width: 10; height: 10; radius: 2 }
    component GroupLine: Row {
        property color colour
        property string group
        property string line
        width: parent ? parent.width : 0
        Square { color: parent.colour; y: 4 }
        Item { width: 6; height: 1 }
        Name { width: 76; text: parent.group }
        Body { width: parent.width - 92; text: parent.line }
    }
    component RuleCard: Rectangle {
        id: card
        property bool tally: true
        property string cardName
        property string explanation
        property var weights: [1, 1, 1]
        property real marker: 0.5
        property string positionLabel
        property var lines: ["", "", ""]
        width: parent ? parent.width : 0
        height: ruleColumn.height + 28
        radius: 14
        color: "transparent"
        border.color: AppColors.border
        Column {
            id: ruleColumn
            x: 14; y: 14
            width: parent.width - 28
            spacing: 10
            Flow {
                width: parent.width
                spacing: 8
                Badge { tally: card.tally }
                Name { text: card.cardName }
            }
            Body { text: card.explanation }
            Item {
                width: parent.width
                height: 18
                Row {
                    id: band
                    y: 4
                    width: parent.width
                    height: 10
                    readonly property real sum: card.weights[0] + card.weights[1] + card.weights[2]
                    Rectangle { width: band.width * card.weights[0] / band.sum; height: 10; radius: 5; color: sheet.notDueColour }
                    Rectangle { width: band.width * card.weights[1] / band.sum; height: 10; color: sheet.dueNowColour }
                    Rectangle { width: band.width * card.weights[2] / band.sum; height: 10; radius: 5; color: sheet.overdueColour }
                }
                Rectangle { x: parent.width * card.marker - 1; width: 2; height: 18; color: AppColors.ink }
            }
            Item {
                width: parent.width
                height: position.height
                StyledText {
                    id: position
                    x: (parent.width - width) * card.marker
                    text: card.positionLabel
                    font: AppTypography.deck(sheet.ctx, 11.5, 600, AppColors.ink).font
                    color: AppColors.ink
                }
            }
            GroupLine { colour: sheet.notDueColour; group: "Not due"; line: card.lines[0] }
            GroupLine { colour: sheet.dueNowColour; group: "Due now"; line: card.lines[1] }
            GroupLine { colour: sheet.overdueColour; group: "Overdue"; line: card.lines[2] }
        }
    }

    contentItem: Item {
        implicitHeight: Math.min(sheet.parent ? sheet.parent.height * 0.88 : 600, head.height + body.contentHeight + 16)
        implicitWidth: 360
        // The header stays while the sections scroll.
        Item {
            id: head
            width: parent.width
            height: Math.max(title.implicitHeight, done.implicitHeight) + 24
            StyledText {
                id: title
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32 - done.width - 8
                wrapMode: Text.Wrap
                text: "When is a bill late?"
                font: AppTypography.deck(sheet.ctx, 20, 700, AppColors.ink).font
                color: AppColors.ink
            }
            StyledText {
                id: done
                objectName: "onb-chase-info-done"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "Done"
                font: AppTypography.deck(sheet.ctx, 14, 600, AppColors.accent).font
                color: AppColors.accent
                Accessible.role: Accessible.Button
                Accessible.name: "Done"
                MouseArea { anchors.centerIn: parent; width: Math.max(44, parent.width); height: 44; onClicked: sheet.close() }
            }
        }
        Flickable {
            id: body
            anchors.top: head.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: sections.height + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: sections
                x: 16
                width: body.width - 32
                spacing: 26

                Column {
                    width: parent.width
                    spacing: 12
                    Body { text: "Every unpaid bill is put into one of three groups. The group depends on the date the customer should pay by, compared with today." }
                    Repeater {
                        model: [
                            { colour: sheet.overdueColour, name: "Overdue", text: "Late. The pay-by date has already passed. Chase this first." },
                            { colour: sheet.dueNowColour, name: "Due now", text: "The pay-by date is close. A good time to remind the customer." },
                            { colour: sheet.notDueColour, name: "Not due", text: "There is still time. Nothing to do yet." }
                        ]
                        Row {
                            id: rowDelegate
                            required property var modelData
                            width: sections.width
                            spacing: 8
                            Square { color: rowDelegate.modelData.colour; y: 4 }
                            Column {
                                width: parent.width - 18
                                Name { width: parent.width; text: rowDelegate.modelData.name }
                                Body { text: rowDelegate.modelData.text }
                            }
                        }
                    }
                }

                Column {
                    width: parent.width
                    spacing: 10
                    StepHead { kicker: "Step 1"; title: "How we find the pay-by date" }
                    Body { ink: AppColors.muted; text: "We check these one by one and use the first one we find." }
                    Rectangle {
                        width: parent.width
                        height: sources.height
                        radius: 14
                        color: "transparent"
                        border.color: AppColors.border
                        Column {
                            id: sources
                            width: parent.width
                            Repeater {
                                model: [
                                    { name: "Payment days written on the bill", tally: true,
                                      text: "When the bill was made in Tally, it may say how many days the customer has to pay, for example 30 days. Pay-by date = bill date + those days." },
                                    { name: "Payment days set for this customer", tally: true,
                                      text: "If the bill has no days, we use the payment days saved for this customer in Tally." },
                                    { name: "How fast this customer usually pays", tally: false,
                                      text: "If Tally has no payment days at all, we look at how long this customer took to pay past bills. Bigger bills count more." },
                                    { name: "How fast all customers usually pay", tally: false,
                                      text: "If this customer has paid fewer than 3 bills, there is not enough history, so we use the usual time across all your customers." }
                                ]
                                Column {
                                    id: columnDelegate
                                    required property var modelData
                                    required property int index
                                    width: sources.width
                                    Rectangle { visible: columnDelegate.index > 0; width: parent.width; height: 1; color: AppColors.border }
                                    Row {
                                        x: 12
                                        width: parent.width - 24
                                        spacing: 10
                                        topPadding: 12
                                        bottomPadding: 12
                                        Rectangle {
                                            width: 24; height: 24; radius: 12
                                            color: AppColors.fill
                                            StyledText {
                                                anchors.centerIn: parent
                                                text: String(columnDelegate.index + 1)
                                                font: AppTypography.deck(sheet.ctx, 12, 600, AppColors.ink).font
                                                color: AppColors.ink
                                            }
                                        }
                                        Column {
                                            width: parent.width - 34
                                            spacing: 4
                                            Name { width: parent.width; text: columnDelegate.modelData.name }
                                            Caption { text: columnDelegate.modelData.text }
                                            Badge { tally: columnDelegate.modelData.tally }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Caption { text: "The line at the bottom of each customer\u2019s box says which one was used." }
                }

                Column {
                    width: parent.width
                    spacing: 14
                    StepHead { kicker: "Step 2"; title: "How we pick the group" }
                    Body { ink: AppColors.muted; text: "We compare the pay-by date with today\u2019s date. The rule is stricter when the date comes from Tally." }
                    Caption {
                        objectName: "onb-chase-info-example-note"
                        visible: sheet.example
                        text: "Your customers\u2019 bills use different margins; the days below are for example."
                    }
                    RuleCard {
                        objectName: "onb-chase-info-tally"
                        tally: true
                        cardName: "Date set in Tally"
                        explanation: "You agreed this date with the customer, so we follow it exactly. No extra days are given after it."
                        weights: [156, 64, 96]
                        marker: 220 / 316
                        positionLabel: "Pay-by date"
                        lines: ["More than " + sheet.days(sheet.tallyDays) + " are left to pay",
                                "The last " + sheet.days(sheet.tallyDays) + " before the pay-by date, and the date itself",
                                "From the day after the pay-by date"]
                    }
                    RuleCard {
                        objectName: "onb-chase-info-estimate"
                        tally: false
                        cardName: "Date we estimated"
                        explanation: "This date is only a guess from past payments, so we allow " + sheet.days(sheet.estimateDays)
                                     + " on either side before calling the bill late."
                        weights: [120, 132, 64]
                        marker: 186 / 316
                        positionLabel: "Expected date"
                        lines: ["More than " + sheet.days(sheet.estimateDays) + " before the expected date",
                                "From " + sheet.days(sheet.estimateDays) + " before to " + sheet.days(sheet.estimateDays) + " after the expected date",
                                "From the " + sheet.ordinal(sheet.estimateDays + 1) + " day after the expected date"]
                    }
                }

                Column {
                    width: parent.width
                    spacing: 10
                    StepHead { kicker: "Example"; title: "Customer usually pays in 50 days" }
                    Body { text: "Bill date " + sheet.dayMonth(sheet.billDate) + " \u2192 payment expected " + sheet.dayMonth(sheet.expected) + "." }
                    Rectangle {
                        width: parent.width
                        height: ranges.height
                        radius: 14
                        color: "transparent"
                        border.color: AppColors.border
                        clip: true
                        Column {
                            id: ranges
                            width: parent.width
                            Repeater {
                                model: [
                                    { colour: sheet.notDueColour, range: "Up to " + sheet.dayMonth(sheet.plus(sheet.expected, -11)), group: "Not due" },
                                    { colour: sheet.dueNowColour, range: sheet.dayMonth(sheet.plus(sheet.expected, -10)) + " \u2013 "
                                                                        + sheet.dayMonth(sheet.plus(sheet.expected, 10)), group: "Due now" },
                                    { colour: sheet.overdueColour, range: "From " + sheet.dayMonth(sheet.plus(sheet.expected, 11)), group: "Overdue" }
                                ]
                                Column {
                                    id: columnDelegate2
                                    required property var modelData
                                    required property int index
                                    width: ranges.width
                                    Rectangle { visible: columnDelegate2.index > 0; width: parent.width; height: 1; color: AppColors.border }
                                    Item {
                                        width: parent.width
                                        height: rangeText.height + 20
                                        Rectangle { width: 4; height: parent.height; color: columnDelegate2.modelData.colour }
                                        Column {
                                            id: rangeText
                                            x: 16; y: 10
                                            width: parent.width - 28
                                            Name { objectName: "onb-chase-info-range-" + columnDelegate2.index; width: parent.width; text: columnDelegate2.modelData.range }
                                            StyledText {
                                                text: columnDelegate2.modelData.group
                                                font: AppTypography.deck(sheet.ctx, 11.5, 600, AppColors.muted).font
                                                color: AppColors.muted
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: tallyNote.implicitHeight + 20
                        radius: 10
                        color: Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.08)
                        Caption {
                            id: tallyNote
                            objectName: "onb-chase-info-tally-note"
                            x: 10; y: 10
                            width: parent.width - 20
                            ink: AppColors.accent
                            text: "If Tally had 50 days: Due now only " + sheet.plus(sheet.expected, -3).getUTCDate() + "\u2013"
                                  + sheet.dayMonth(sheet.expected) + ", Overdue from " + sheet.dayMonth(sheet.plus(sheet.expected, 1)) + "."
                        }
                    }
                }

                Column {
                    width: parent.width
                    spacing: 12
                    OnbKicker { label: "Good to know" }
                    Row {
                        width: parent.width
                        spacing: 10
                        Rectangle { width: 18; height: 14; y: 2; radius: 2; color: "transparent"; border.color: AppColors.muted
                            Rectangle { x: 8; width: 1.5; height: parent.height; color: AppColors.muted } }
                        Body { width: parent.width - 28; text: "A bill is only ever in one group. Not due does not include the bills that are Due now." }
                    }
                    Row {
                        width: parent.width
                        spacing: 10
                        Rectangle { width: 14; height: 14; y: 2; radius: 7; color: "transparent"; border.color: AppColors.muted }
                        Column {
                            width: parent.width - 24
                            spacing: 8
                            Body { text: "One customer can have bills in different groups, so the coloured bar on their row can show red, green and grey together. The bar only splits that customer\u2019s own balance. It does not compare one customer with another." }
                            Row {
                                id: sample
                                width: parent.width
                                height: 8
                                spacing: 3
                                readonly property real unit: (width - 6) / (138 + 56 + 120)
                                Rectangle { width: 138 * sample.unit; height: 8; radius: 3; color: sheet.overdueColour }
                                Rectangle { width: 56 * sample.unit; height: 8; radius: 3; color: sheet.dueNowColour }
                                Rectangle { width: 120 * sample.unit; height: 8; radius: 3; color: sheet.notDueColour }
                            }
                        }
                    }
                }
            }
        }
    }
}
