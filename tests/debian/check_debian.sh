#!/bin/sh
# The Debian packaging read as dpkg's own tools read it, and kept in step
# with the build:
#   check_debian.sh SOURCE_DIR PROJECT_VERSION
# - debian/changelog parses, and its version is PROJECT_VERSION-REVISION;
# - debian/control parses, for the source package the changelog names;
# - debian/copyright is in the machine-readable format, every paragraph of
#   it parses, and each Files paragraph has its Copyright and License;
# - the xboard plugin file names the velmar-uci that debian/rules installs,
#   and debian/velmar.install and the postinst agree on where it goes.
# Skipped (77) where dpkg's development tools (dpkg-dev) are missing.
set -eu
src=$1
upstream=$2
if ! command -v dpkg-parsechangelog >/dev/null 2>&1 || ! perl -MDpkg::Control::Info -e 1 2>/dev/null; then
  echo "skipped: dpkg-parsechangelog and dpkg's Perl modules not found (Debian package: dpkg-dev)"
  exit 77
fi
status=0
bad() { echo "debian/: $*"; status=1; }

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version) || exit 1
source=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Source) || exit 1
case $version in
  "$upstream"-[0-9]*) ;;
  *) bad "changelog's version $version is not the project's $upstream with a Debian revision" ;;
esac

perl -MDpkg::Control::Info -MDpkg::Control::HashCore -e '
  my ($dir, $source) = @ARGV;
  my $info = Dpkg::Control::Info->new("$dir/debian/control");
  my $src = $info->get_source;
  $src->{Source} eq $source or die "control names source $src->{Source}, the changelog $source\n";
  my @packages = map { $_->{Package} } $info->get_packages;
  grep { $_ eq "velmar" } @packages or die "control has no package velmar\n";
  open(my $fh, "<", "$dir/debian/copyright") or die "debian/copyright: $!\n";
  my @paragraphs;
  while (1) {
    my $p = Dpkg::Control::HashCore->new;
    last unless $p->parse($fh, "debian/copyright");
    push @paragraphs, $p;
  }
  @paragraphs or die "copyright is empty\n";
  $paragraphs[0]->{Format} =~ m{^https://www\.debian\.org/doc/packaging-manuals/copyright-format/1\.0/?$}
    or die "copyright: the first paragraph names no machine-readable Format\n";
  my @files = grep { defined $_->{Files} } @paragraphs;
  @files or die "copyright: no Files paragraph\n";
  for my $p (@files) {
    defined $p->{Copyright} && defined $p->{License}
      or die "copyright: Files $p->{Files} lacks Copyright or License\n";
  }
' "$src" "$source" || status=1

# The plugin file: the format's first line, the command, the variants.
bindir=$(sed -n 's/.*-DCMAKE_INSTALL_BINDIR=\([^ ]*\).*/\1/p' "$src/debian/rules")
[ -n "$bindir" ] || bad "rules sets no CMAKE_INSTALL_BINDIR"
expected=$(printf 'plugin spec 0.0\n/usr/%s/velmar-uci\nchess' "$bindir")
[ "$(cat "$src/debian/velmar.eng")" = "$expected" ] ||
  bad "velmar.eng is not \"plugin spec 0.0\", /usr/$bindir/velmar-uci, \"chess\""
folder=$(sed -n 's|^debian/velmar\.eng  *||p' "$src/debian/velmar.install")
[ "$folder" = usr/share/games/plugins/uci ] ||
  bad "velmar.install puts velmar.eng in '$folder', not xboard's folder of UCI engines usr/share/games/plugins/uci"
grep -q "touch /$folder/velmar.eng\$" "$src/debian/velmar.postinst" ||
  bad "the postinst does not touch /$folder/velmar.eng"
[ $status -eq 0 ] && echo "debian/: version $version, control, copyright and the plugin file agree"
exit $status
