import QtQuick
import Velmora
import Velmora.Support

// Where a profile page offers help and the product's pages: "Your account" (not for the shared demo-viewer
// login), the contact card (when the e-mail or the number is set), and the privacy and terms pages.
Column {
    id: section
    objectName: "support-links-section"
    spacing: 12

    LegalLinkCard {
        objectName: "legal-account"
        visible: !contact.screenState.demoViewer
        width: section.width
        title: "Your account"
        subtitle: "Open your Velmora account on the website"
        icon: "manage-accounts"
        page: "/account"
    }
    SupportContactCard {
        id: contact
        width: section.width
    }
    LegalLinkCard {
        objectName: "legal-privacy"
        width: section.width
        title: "Privacy Policy"
        subtitle: "How we collect, use and protect your data"
        icon: "privacy-tip"
        page: "/privacy"
    }
    LegalLinkCard {
        objectName: "legal-terms"
        width: section.width
        title: "Terms of Use"
        subtitle: "The terms for using Velmora"
        icon: "gavel"
        page: "/terms"
    }
}
