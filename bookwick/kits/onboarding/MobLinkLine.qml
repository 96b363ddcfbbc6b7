import QtQuick
import Velmora
import Velmora.OnboardingKit

// A centred line of faint lead text followed by a brand-blue link ("Already have an account? Sign in");
// when the line is too narrow the link goes under the lead text, still centred.
//   lead; linkText; linkActive (false: the link shows and does nothing; a tap sends linkTapped()); size; leadColor and
//   linkColor (the set-up palette's faint grey and brand blue by default).
Item {
    id: line
    property string lead: ""
    property string linkText: ""
    property bool linkActive: false
    signal linkTapped()
    property real size: 13.5
    property color leadColor: AppColors.faint
    property color linkColor: AppColors.onboardingBrandInk
    readonly property bool oneLine: leadText.implicitWidth + link.implicitWidth <= width

    width: parent ? parent.width : implicitWidth
    implicitWidth: leadText.implicitWidth + link.implicitWidth
    implicitHeight: oneLine ? Math.max(leadText.height, link.height) : leadText.height + link.height

    OnbText {
        id: leadText
        objectName: "mobLinkLineLead"
        width: Math.min(implicitWidth, line.width)
        x: line.oneLine ? (line.width - implicitWidth - link.implicitWidth) / 2 : (line.width - width) / 2
        y: line.oneLine ? (line.height - height) / 2 : 0
        text: line.lead
        textStyle: AppTypography.text(line.size, { color: line.leadColor })
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    OnbLink {
        id: link
        objectName: "mobLinkLineLink"
        width: Math.min(implicitWidth, line.width)
        x: line.oneLine ? leadText.x + leadText.width : (line.width - width) / 2
        y: line.oneLine ? (line.height - height) / 2 : leadText.height
        label: line.linkText
        tapActive: line.linkActive
        onTapped: line.linkTapped()
        color: line.linkColor
        size: line.size
    }
}
