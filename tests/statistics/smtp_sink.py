"""An aiosmtpd handler for the mail tests.

Saves every accepted mail as a JSON file (envelope sender, recipients and the
content in Base64) in the folder given first, and refuses the recipients
given after it with 550.
"""
import base64
import json
import os


class SavingHandler:
    def __init__(self, folder, refused):
        self.folder = folder
        self.refused = set(refused)
        self.count = 0

    @classmethod
    def from_cli(cls, parser, folder, *refused):
        return cls(folder, refused)

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refused:
            return '550 5.1.1 Mailbox unavailable'
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        record = {
            'mail_from': envelope.mail_from,
            'rcpt_tos': envelope.rcpt_tos,
            'content': base64.b64encode(envelope.original_content).decode('ascii'),
        }
        name = os.path.join(self.folder, '%04d.json' % self.count)
        # Written aside and renamed, so the test never reads half a file.
        with open(name + '.part', 'w') as out:
            json.dump(record, out)
        os.replace(name + '.part', name)
        return '250 Message accepted'
