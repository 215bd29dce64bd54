#!/usr/bin/perl
# Prints the entries of an .NDX in index order as read by Perl XBase::Index: recno|key.
use strict;
use XBase::Index;
my $i = XBase::Index->new($ARGV[0]) or die XBase::Index->errstr;
$i->prepare_select;
while (my ($key, $recno) = $i->fetch) {
  $key = sprintf("%.17g", $key) if $i->{'key_type'};
  print "$recno|$key\n";
}
