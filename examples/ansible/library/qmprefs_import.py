#!/usr/bin/python3
# An Ansible module that brings a Quillmark 4 configuration file into the preferences with qmprefs:
# `qmprefs check` in check mode, `qmprefs import` otherwise. Exit code 2 is "changed", 1 a failure,
# and the report of a change is the task's diff.
from ansible.module_utils.basic import AnsibleModule

DOCUMENTATION = r"""
module: qmprefs_import
short_description: Import a Quillmark 4 configuration file with qmprefs
options:
  path: {description: The configuration file on the target, type: path, required: true}
  qmprefs: {description: The qmprefs program, type: str, default: qmprefs}
  atomic: {description: Write the whole file in one transaction (POSIX only), type: bool, default: false}
"""


def main():
    module = AnsibleModule(
        argument_spec=dict(
            path=dict(type="path", required=True),
            qmprefs=dict(type="str", default="qmprefs"),
            atomic=dict(type="bool", default=False),
        ),
        supports_check_mode=True,
    )
    command = [module.params["qmprefs"], "check" if module.check_mode else "import"]
    if module.params["atomic"] and not module.check_mode:
        command.append("--atomic")
    command.append(module.params["path"])
    rc, out, err = module.run_command(command)
    # Named apart from "rc": Ansible takes any result with a non-zero "rc" for a failure.
    result = dict(changed=rc == 2, exit_code=rc, cmd=command, stdout=out, stderr=err)
    if rc not in (0, 2):
        module.fail_json(msg=err.strip() or "qmprefs exited with code %d" % rc, **result)
    if rc == 2:
        result["diff"] = dict(prepared=out)
    module.exit_json(**result)


if __name__ == "__main__":
    main()
